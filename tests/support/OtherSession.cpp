/*
 * Starts each program with this session's bus address added to the given variables, and keeps the
 * child so that it runs as long as the session object lives.
 */
#include "OtherSession.h"

pid_t OtherSession::start(const std::string& program, const std::vector<std::string>& variables) {
    std::vector<std::string> environment = variables;
    environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + mBus.address());
    mPrograms.push_back(
        std::make_unique<RunningChild>(std::vector<std::string>{program}, environment));
    return mPrograms.back()->pid();
}
