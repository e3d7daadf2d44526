#include "SessionBus.h"
#include "ChildProgram.h"

#include <sstream>

SessionBus::SessionBus()
    : mDaemon({"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address"}) {
    if (mDaemon.pid() > 0)
        mAddress = mDaemon.readLine();
}

// dbus-send (the bus's own tools, installed with it) rather than busctl, which comes with
// systemd, absent from a minimal machine. Its reply lists each name as `string "NAME"`.
std::string SessionBus::names() const {
    std::string reply = runChild({"/usr/bin/dbus-send", "--bus=" + mAddress, "--print-reply",
                                  "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                  "org.freedesktop.DBus.ListNames"})
                            .out;
    std::istringstream lines(reply);
    std::string names;
    for (std::string line; std::getline(lines, line);) {
        std::string::size_type open = line.find("string \"");
        std::string::size_type close = line.rfind('"');
        if (open == std::string::npos || close <= open + 8)
            continue;
        names += line.substr(open + 8, close - open - 8) + "\n";
    }
    return names;
}
