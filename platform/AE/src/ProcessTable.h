// The user's own processes, read from /proc.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace AE {

// Every process of the system, in ascending pid order. Those of the calling user in the
// caller's login session (the same session bus) that have an executable (kernel threads have
// none) are its own processes.
std::vector<pid_t> runningProcesses();
// The user's own process with the lowest pid above after; nothing when there is none. Checks
// only the processes it has to, so that a walk of every process stays linear.
std::optional<pid_t> nextOwnProcess(pid_t after);

bool isOwnProcess(pid_t pid);

// The path of the process's executable; nothing for a process that is not one of the user's
// processes of this session.
std::optional<std::string> ownProcessExecutable(pid_t pid);

// Whether a process already found to be one of the user's own processes still runs, as the
// user's, the executable it was found with: the session it was started in cannot change.
bool stillRunsExecutable(pid_t pid, const std::string& executable);

} // namespace AE
