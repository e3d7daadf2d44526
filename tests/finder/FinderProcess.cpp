/*
 * Starts the built finder as a child process, waits for it and hands back its exit status and both
 * output streams. runFinder() prepares the environment and arguments, sends the child's output to
 * two files in a scratch folder and reads them once the child has ended, so a long output cannot
 * block on a full pipe. buildDirectory() tells where the program is.
 */
#include "FinderProcess.h"
#include "FileContents.h"
#include "ScratchFolder.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

std::string buildDirectory() {
    const char* build = std::getenv("TONDRA_BUILD_DIR");
    return build ? build : ".";
}

FinderResult runFinder(const std::vector<std::string>& arguments, const std::string& home) {
    ScratchFolder capture;
    std::string outPath = capture.path() + "/out", errPath = capture.path() + "/err";
    std::string program = buildDirectory() + "/bin/finder";

    // Without a display, as the command-line face is tested: with one, no command opens a window.
    const char* replaced[] = {"HOME=", "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="};
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
        // The prefixes end in "=", so HOME= drops HOME=/x but keeps a variable such as
        // HOMEPAGE=/x.
        bool keep = std::ranges::none_of(replaced, [&](const char* prefix) {
            return std::strncmp(*variable, prefix, std::strlen(prefix)) == 0;
        });
        if (keep)
            environment.emplace_back(*variable);
    }
    environment.push_back("HOME=" + home);

    std::vector<char*> argv{program.data()};
    std::vector<std::string> argumentCopies = arguments;
    for (std::string& argument : argumentCopies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    // Pointers are taken only now that environment is complete: adding a string later could move
    // the others and leave them dangling.
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    FinderResult result;
    pid_t child = 0;
    int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn() returns the error number itself, so errno is not consulted.
    if (spawned != 0) {
        result.err = "cannot start " + program + ": " + std::strerror(spawned);
        return result;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal leaves exitStatus at its initial value.
    if (WIFEXITED(status))
        result.exitStatus = WEXITSTATUS(status);
    result.out = readFileContents(outPath).value_or("");
    result.err = readFileContents(errPath).value_or("");
    return result;
}
