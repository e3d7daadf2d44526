#include "ProcessTable.h"

#include <algorithm>
#include <charconv>
#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AE {

namespace {

std::string procPath(pid_t pid, const char* entry) {
    return "/proc/" + std::to_string(pid) + entry;
}

bool ownedByCaller(pid_t pid) {
    struct stat status;
    return pid > 0 && stat(procPath(pid, "").c_str(), &status) == 0 && status.st_uid == geteuid();
}

std::optional<pid_t> pidOfName(const char* name) {
    pid_t pid = 0;
    const char* end = name + std::char_traits<char>::length(name);
    auto [rest, error] = std::from_chars(name, end, pid);
    if (error != std::errc() || rest != end || pid <= 0)
        return std::nullopt;
    return pid;
}

} // namespace

std::optional<std::string> executablePath(pid_t pid) {
    if (!ownedByCaller(pid))
        return std::nullopt;
    char buffer[PATH_MAX];
    ssize_t length = readlink(procPath(pid, "/exe").c_str(), buffer, sizeof buffer);
    if (length <= 0 || static_cast<size_t>(length) == sizeof buffer)
        return std::nullopt;
    std::string path(buffer, static_cast<size_t>(length));
    // An executable replaced while the process runs keeps its old name with this mark.
    constexpr std::string_view deleted = " (deleted)";
    if (path.ends_with(deleted))
        path.resize(path.size() - deleted.size());
    return path;
}

bool isOwnProcess(pid_t pid) {
    return executablePath(pid).has_value();
}

std::optional<pid_t> nextOwnProcess(pid_t after) {
    std::vector<pid_t> later;
    DIR* proc = opendir("/proc");
    if (!proc)
        return std::nullopt;
    while (dirent* entry = readdir(proc)) {
        auto pid = pidOfName(entry->d_name);
        if (pid && *pid > after)
            later.push_back(*pid);
    }
    closedir(proc);
    std::sort(later.begin(), later.end());
    for (pid_t pid : later)
        if (isOwnProcess(pid))
            return pid;
    return std::nullopt;
}

std::vector<pid_t> ownProcesses() {
    std::vector<pid_t> pids;
    DIR* proc = opendir("/proc");
    if (!proc)
        return pids;
    while (dirent* entry = readdir(proc)) {
        auto pid = pidOfName(entry->d_name);
        if (pid && isOwnProcess(*pid))
            pids.push_back(*pid);
    }
    closedir(proc);
    std::sort(pids.begin(), pids.end());
    return pids;
}

} // namespace AE
