/*
 * Starts a private bus daemon and keeps the first line it prints as the address, which names()
 * passes to busctl.
 */
#include "SessionBus.h"
#include "ChildProgram.h"

SessionBus::SessionBus()
    : mDaemon({"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address"}) {
    if (mDaemon.pid() > 0)
        mAddress = mDaemon.readLine();
}

std::string SessionBus::names() const {
    return runChild(
               {"/usr/bin/busctl", "--address=" + mAddress, "--no-pager", "--no-legend", "list"})
        .out;
}
