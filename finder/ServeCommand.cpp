// finder serve: the Finder as a scripting target, answering events until SIGTERM or SIGINT.
// Without a window to show them afresh, it prints the items it is told changed.
#include "FinderCommands.h"
#include "FinderSession.h"
#include "RefreshRequests.h"

#include "AE/AETransport.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// SIGTERM and SIGINT arrive as readable data instead of interrupting a handler halfway.
int openStopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    if (sigprocmask(SIG_BLOCK, &signals, nullptr) != 0)
        return -1;
    return signalfd(-1, &signals, SFD_CLOEXEC);
}

void printUpdatedItem(const std::string& path) {
    std::printf("updated %s\n", path.c_str());
    std::fflush(stdout);
}

} // namespace

int runServeCommand(const CommandLine& line) {
    if (!line.arguments.empty()) {
        std::fputs("finder: serve takes no arguments\n", stderr);
        return kExitUsage;
    }
    int stopSignals = openStopSignals();
    if (stopSignals < 0) {
        std::perror("finder: cannot watch for SIGTERM and SIGINT");
        return kExitFailure;
    }
    std::unique_ptr<FinderSession> session = FinderSession::open(line);
    if (!session) {
        close(stopSignals);
        return kExitFailure;
    }
    const RefreshListener listener = printUpdatedItem;
    installRefreshHandler(&listener);
    // Events from other processes are handled here, on the main thread, as they arrive.
    int events = AEGetTransportFileDescriptor();
    for (;;) {
        pollfd watched[2] = {{stopSignals, POLLIN, 0}, {events, POLLIN, 0}};
        if (poll(watched, events >= 0 ? 2 : 1, -1) < 0 && errno != EINTR)
            break;
        if (watched[0].revents & POLLIN)
            break;
        if (watched[1].revents & POLLIN)
            AEProcessPendingEvents();
    }
    removeRefreshHandler();
    close(stopSignals);
    return kExitSuccess;
}
