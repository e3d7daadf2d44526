// One run of a process, named so that it can be told apart from every other run after it has
// ended: the machine it runs on, its process id, and the moment it started. A process id alone
// is handed to a new process once its holder ends; with the start time (clock ticks after the
// machine started, from /proc/<pid>/stat) it names one run only.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace FileOperations {

struct ProcessInstance {
    // The first characters of the machine's identifier (/etc/machine-id): the process table
    // that can tell whether the process still runs is that machine's.
    std::string machine;
    pid_t pid = 0;
    unsigned long long startTime = 0;
};

// The run of the process with that id going on now; nothing when there is none, or the
// machine's identifier or the process table cannot be read.
std::optional<ProcessInstance> InstanceOfProcess(pid_t pid);
// The calling process's run (read once; a child made by fork reads its own).
std::optional<ProcessInstance> CurrentProcessInstance();

enum class InstanceState {
    Running, // that very run goes on (it may be the caller)
    Ended,   // it ended: its id is free, or taken by a later run, or only a zombie is left
    Unknown, // another machine's process, or its entry could not be read
};

InstanceState StateOfInstance(const ProcessInstance& instance);

} // namespace FileOperations
