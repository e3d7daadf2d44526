/*
 * Spawns a program with its standard output on a pipe, hands that output out line by line, and
 * ends the program with signals. The constructor leaves the pipe's read end in mOutput and the
 * process in mPid; stop() reaps the process, and the destructor stops it before closing the pipe.
 */
#include "RunningChild.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string_view nameOf(std::string_view variable) {
    return variable.substr(0, variable.find('='));
}

// The given variables come first, and an inherited one is added only if no given one has its name:
// with "A=1" given, an inherited "A=2" is left out and "B=3" is kept.
std::vector<std::string> environmentWith(const std::vector<std::string>& variables) {
    std::vector<std::string> environment = variables;
    for (char** variable = environ; *variable; ++variable) {
        bool replaced = false;
        for (const std::string& given : variables)
            replaced = replaced || nameOf(given) == nameOf(*variable);
        if (!replaced)
            environment.emplace_back(*variable);
    }
    return environment;
}

// The pointers lead into the strings themselves, so the vector must outlive them and stay
// unchanged until the spawn.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

RunningChild::RunningChild(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& variables) {
    int output[2];
    // Close-on-exec keeps both pipe ends out of the child's program; the dup2 below gives it a
    // standard output without that flag.
    if (pipe2(output, O_CLOEXEC) != 0)
        return;
    std::vector<std::string> argumentCopies = arguments;
    std::vector<std::string> environment = environmentWith(variables);
    std::vector<char*> argv = pointersTo(argumentCopies);
    std::vector<char*> envp = pointersTo(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    if (posix_spawn(&mPid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        mPid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, reading can meet the end of the output once the child is
    // gone.
    close(output[1]);
    mOutput = output[0];
}

RunningChild::~RunningChild() {
    stop();
    if (mOutput >= 0)
        close(mOutput);
}

// Reads one byte at a time, so that nothing after the newline is taken from the pipe and lost to
// the next call. An empty line and a failure both give an empty string, and an unfinished last
// line is dropped.
std::string RunningChild::readLine() {
    std::string line;
    for (;;) {
        pollfd readable{mOutput, POLLIN, 0};
        char byte = 0;
        if (poll(&readable, 1, 5000) <= 0 || read(mOutput, &byte, 1) != 1)
            return {};
        if (byte == '\n')
            return line;
        line += byte;
    }
}

void RunningChild::stop() {
    // Besides making a second call harmless, this keeps -1 from reaching kill, where it would mean
    // every process that may be signalled.
    if (mPid <= 0)
        return;
    kill(mPid, SIGTERM);
    // Looks every 20 ms, up to 250 times, and reaps the child as soon as it has ended.
    for (int waited = 0; waited < 5000; waited += 20) {
        if (waitpid(mPid, nullptr, WNOHANG) == mPid) {
            mPid = -1;
            return;
        }
        usleep(20000);
    }
    kill(mPid, SIGKILL);
    waitpid(mPid, nullptr, 0);
    mPid = -1;
}
