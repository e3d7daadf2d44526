/*
 * Runs a program to its end with standard output and error sent to two temporary files, then reads
 * the files back and deletes them. Using files instead of pipes means the child cannot block on a
 * full pipe while the parent only waits for it.
 */
#include "ChildProgram.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string readAndRemove(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream contents;
    contents << stream.rdbuf();
    unlink(path.c_str());
    return contents.str();
}

std::string temporaryFile() {
    std::string pattern = "/tmp/tondra-child.XXXXXX";
    // mkstemp replaces the X's in place, so pattern then holds the real name; the child opens the
    // file by that name, and this descriptor is not needed.
    int fd = mkstemp(pattern.data());
    if (fd >= 0)
        close(fd);
    return pattern;
}

} // namespace

ChildResult runChild(const std::vector<std::string>& arguments) {
    std::string outPath = temporaryFile(), errPath = temporaryFile();
    // argv needs writable character pointers, and these copies must stay alive and unchanged until
    // the spawn.
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_TRUNC, 0);
    ChildResult result;
    pid_t child = 0;
    int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == 0) {
        int status = 0;
        // A signal can interrupt the wait before the child has ended, so it is taken up again.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status))
            result.exitStatus = WEXITSTATUS(status);
    }
    result.out = readAndRemove(outPath);
    result.err = readAndRemove(errPath);
    if (spawned != 0)
        result.err = "cannot start " + arguments.front();
    return result;
}

std::string buildDirectoryOfTests() {
    const char* build = std::getenv("TONDRA_BUILD_DIR");
    return build ? build : ".";
}
