/*
 * Spawns the peer executable with its standard output on a pipe and takes the line "ready" as the
 * sign that it can be addressed. Both constructors end in start(), the second after building a
 * bundle in a fresh temporary folder. A failed mkdtemp(), pipe() or spawn leaves the object not
 * ready, so ready() has to be checked before the pid is used. A positive mPid means a child that
 * has not been reaped yet, and the destructor relies on that.
 */
#include "AEPeerProcess.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

AEPeerProcess::AEPeerProcess() {
    start(AE_PEER_EXECUTABLE);
}

AEPeerProcess::AEPeerProcess(const std::string& bundleIdentifier, const std::string& signature) {
    char folder[] = "/tmp/ae-peer-XXXXXX";
    if (!mkdtemp(folder))
        return;
    mPrivateBundle = folder;
    fs::path contents = fs::path(folder) / "AEPeer.app/Contents";
    fs::create_directories(contents / "MacOS");
    std::ofstream(contents / "Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        << "<key>CFBundleIdentifier</key><string>" << bundleIdentifier << "</string>"
        << "<key>CFBundleSignature</key><string>" << signature << "</string>"
        << "</dict></plist>\n";
    fs::path executable = contents / "MacOS/AEPeer";
    fs::copy_file(AE_PEER_EXECUTABLE, executable);
    start(executable);
}

void AEPeerProcess::start(const std::string& executable) {
    int fds[2];
    if (pipe(fds) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    char* argv[] = {const_cast<char*>(executable.c_str()), nullptr};
    if (posix_spawn(&mPid, executable.c_str(), &actions, nullptr, argv, environ) != 0)
        mPid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // While this process holds a write end, read() can't report end of file, and a peer that dies
    // silently would cost the full 10 second poll.
    close(fds[1]);
    std::string output;
    pollfd readable{fds[0], POLLIN, 0};
    // The line may arrive in pieces, and the 10 seconds start again with each piece.
    while (mPid > 0 && output.find('\n') == std::string::npos && poll(&readable, 1, 10000) > 0) {
        char buffer[64];
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        output.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    mReady = output == "ready\n";
}

int AEPeerProcess::wait() {
    if (mPid <= 0)
        return -1;
    int status = 0;
    pid_t waited = waitpid(mPid, &status, 0);
    // Once reaped, the pid may be given to another process, so the destructor must not signal it.
    mPid = -1;
    return waited > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

AEPeerProcess::~AEPeerProcess() {
    if (mPid > 0) {
        kill(mPid, SIGTERM);
        waitpid(mPid, nullptr, 0);
    }
    if (!mPrivateBundle.empty()) {
        std::error_code ignored;
        fs::remove_all(mPrivateBundle, ignored);
    }
}
