// The user's own processes, read from /proc.
#pragma once

#include "Support/ScopedFd.h"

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

// A process held by a descriptor of its own (a pidfd): unlike its pid, never another
// process's, and readable once the process has ended.
class ProcessHandle {
  public:
    // Nothing when the process is gone or the system gives no such descriptors.
    static std::optional<ProcessHandle> open(pid_t pid);

    // True also when that cannot be told.
    bool hasEnded() const;

  private:
    explicit ProcessHandle(int fd) : mFd(fd) {}
    ScopedFd mFd;
};

} // namespace AE
