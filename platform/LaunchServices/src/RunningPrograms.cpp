#include "RunningPrograms.h"

#include <cctype>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsProcessFolder(const char* name) {
    if (!*name)
        return false;
    for (const char* c = name; *c; ++c) {
        if (!std::isdigit(static_cast<unsigned char>(*c)))
            return false;
    }
    return true;
}

bool ProcessRunsFile(const std::string& processFolder, const struct stat& program, uid_t user) {
    struct stat process {};
    if (stat(processFolder.c_str(), &process) != 0 || process.st_uid != user)
        return false;
    struct stat executable {};
    std::string exe = processFolder + "/exe";
    return stat(exe.c_str(), &executable) == 0 && executable.st_dev == program.st_dev &&
           executable.st_ino == program.st_ino;
}

} // namespace

bool ProgramIsRunning(const std::string& path) {
    struct stat program {};
    if (stat(path.c_str(), &program) != 0)
        return false;
    std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
    if (!proc)
        return false;
    uid_t user = geteuid();
    while (const dirent* entry = readdir(proc.get())) {
        if (IsProcessFolder(entry->d_name) &&
            ProcessRunsFile(std::string("/proc/") + entry->d_name, program, user))
            return true;
    }
    return false;
}
