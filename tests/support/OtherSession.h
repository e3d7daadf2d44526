// Another login session of the same user, as a second login or one that has just ended: a
// session bus of its own and programs started on that bus. Its programs are stopped and its bus
// ended when the object goes.
#pragma once

#include "RunningChild.h"
#include "SessionBus.h"

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

class OtherSession {
  public:
    OtherSession() = default;
    OtherSession(const OtherSession&) = delete;
    OtherSession& operator=(const OtherSession&) = delete;

    SessionBus& bus() { return mBus; }

    // Starts program in this session: the caller's environment with this session's bus and
    // the given "NAME=value" variables in place of the caller's. Its pid, or -1.
    pid_t start(const std::string& program, const std::vector<std::string>& variables = {});

  private:
    SessionBus mBus;
    std::vector<std::unique_ptr<RunningChild>> mPrograms;
};
