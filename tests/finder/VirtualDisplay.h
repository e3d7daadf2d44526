// A private X display (Xvfb) for the length of a test, for what only shows on a real display:
// the Qt platform that talks to an X server starts threads of its own, the off-screen one none.
#pragma once

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

class VirtualDisplay {
  public:
    // Starts Xvfb on a free display number. Nothing, with the reason in error, when it cannot.
    static std::unique_ptr<VirtualDisplay> start(std::string* error);

    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    ~VirtualDisplay();

    // The value for DISPLAY, ":N".
    const std::string& name() const { return mName; }

  private:
    VirtualDisplay(pid_t pid, std::string name) : mPid(pid), mName(std::move(name)) {}

    pid_t mPid;
    std::string mName;
};
