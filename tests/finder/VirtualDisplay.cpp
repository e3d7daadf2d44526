/*
 * Runs an Xvfb server for the life of one object. start() spawns it with the write end of a pipe,
 * waits for the display number it reports there, and keeps its pid and a name such as :99. A
 * failure gives a null pointer and a message in error; the destructor stops and reaps the server.
 */
#include "VirtualDisplay.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

void stopAndReap(pid_t pid) {
    kill(pid, SIGTERM);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Xvfb writes the display number it took, then a line break, once it accepts clients.
std::string readDisplayNumber(int descriptor) {
    std::string number;
    pollfd readable = {descriptor, POLLIN, 0};
    char character = 0;
    // The 20 seconds hold for each character; a timeout, an error or end of file discards the
    // digits read so far.
    while (poll(&readable, 1, 20000) > 0 && read(descriptor, &character, 1) == 1) {
        if (character == '\n')
            return number;
        number += character;
    }
    return {};
}

} // namespace

std::unique_ptr<VirtualDisplay> VirtualDisplay::start(std::string* error) {
    int report[2];
    if (pipe(report) != 0) {
        *error = "cannot make a pipe";
        return nullptr;
    }
    std::string descriptor = std::to_string(report[1]);
    std::vector<std::string> arguments = {"Xvfb", "-displayfd", descriptor,  "-screen",
                                          "0",    "640x480x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int failed = posix_spawnp(&pid, "Xvfb", nullptr, nullptr, argv.data(), environ);
    // With the parent's copy closed, an Xvfb that dies early brings end of file instead of a full
    // wait.
    close(report[1]);
    if (failed) {
        close(report[0]);
        *error = "cannot start Xvfb: " + std::to_string(failed);
        return nullptr;
    }
    std::string number = readDisplayNumber(report[0]);
    close(report[0]);
    if (number.empty()) {
        stopAndReap(pid);
        *error = "Xvfb did not report a display";
        return nullptr;
    }
    return std::unique_ptr<VirtualDisplay>(new VirtualDisplay(pid, ":" + number));
}

VirtualDisplay::~VirtualDisplay() {
    stopAndReap(mPid);
}
