// A session bus of a test's own (a dbus-daemon started for it), ended when the object goes: a
// login session that no other test's processes are part of.
#pragma once

#include "RunningChild.h"

#include <string>

class SessionBus {
  public:
    // address() is empty when dbus-daemon could not start.
    SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    const std::string& address() const { return mAddress; }

    // The names on the bus now, one a line, as busctl lists them.
    std::string names() const;

    // Ends the bus, as the end of its login session does.
    void end() { mDaemon.stop(); }

  private:
    RunningChild mDaemon;
    std::string mAddress;
};
