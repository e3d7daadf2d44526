/*
 * Carries a signal out of its handler through a socket pair: the handler writes a byte, and a
 * notifier on the other end runs the callback from the event loop. The application object must
 * exist before install, since the notifier is made its child.
 */
#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int gSignalSocket[2] = {-1, -1};
std::function<void()> gOnSignal;

void handleSignal(int) {
    // The interrupted code may be about to read errno, which write can change.
    int savedErrno = errno;
    char byte = 1;
    (void)!::write(gSignalSocket[1], &byte, 1);
    errno = savedErrno;
}

void drainAndCall() {
    char bytes[64];
    // The socket doesn't block, so reading ends once it is empty; signals that pile up give one
    // call.
    while (::read(gSignalSocket[0], bytes, sizeof bytes) > 0) {
    }
    if (gOnSignal)
        gOnSignal();
}

} // namespace

void TerminationSignals::install(std::function<void()> onSignal) {
    gOnSignal = std::move(onSignal);
    if (gSignalSocket[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gSignalSocket) != 0)
        return;
    auto* notifier =
        new QSocketNotifier(gSignalSocket[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, drainAndCall);
    // The handlers come last, so that the socket they write to exists by then.
    struct sigaction action {};
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}
