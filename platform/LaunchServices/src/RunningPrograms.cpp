/*
 * Walks the Process Manager's list and compares files rather than paths, so a program started
 * through another path or a hard link is still recognised.
 */
#include "RunningPrograms.h"

#include "AE/Processes.h"
#include "CarbonCore/MacErrors.h"

#include <sys/stat.h>

namespace {

bool processRunsFile(pid_t pid, const struct stat& program) {
    struct stat executable {};
    std::string exe = "/proc/" + std::to_string(pid) + "/exe";
    // A process that has ended, or whose link cannot be followed, simply does not match.
    return stat(exe.c_str(), &executable) == 0 && executable.st_dev == program.st_dev &&
           executable.st_ino == program.st_ino;
}

} // namespace

bool ProgramIsRunning(const std::string& path) {
    struct stat program {};
    if (stat(path.c_str(), &program) != 0)
        return false;
    // kNoProcess asks for the start of the list; each call then moves process forward.
    ProcessSerialNumber process = {0, kNoProcess};
    while (GetNextProcess(&process) == noErr) {
        pid_t pid = 0;
        if (GetProcessPID(&process, &pid) == noErr && processRunsFile(pid, program))
            return true;
    }
    return false;
}
