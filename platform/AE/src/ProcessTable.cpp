#include "ProcessTable.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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

// The session bus a process was started with, from the environment it was given: nothing
// when it has none or its environment cannot be read.
std::optional<std::string> sessionBusOf(pid_t pid) {
    constexpr std::string_view key = "DBUS_SESSION_BUS_ADDRESS=";
    std::ifstream environment(procPath(pid, "/environ"), std::ios::binary);
    std::string entry;
    while (std::getline(environment, entry, '\0')) {
        if (entry.starts_with(key))
            return entry.substr(key.size());
    }
    return std::nullopt;
}

// A login session is one session bus: processes of the same user in another session (another
// desktop, another test run) are not this session's processes, as on the platform, where each
// login has its own process list.
bool inCallersSession(pid_t pid) {
    const char* ours = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    std::optional<std::string> theirs = sessionBusOf(pid);
    if (!ours || !theirs)
        return !ours && !theirs;
    return *theirs == ours;
}

std::optional<pid_t> pidOfName(const char* name) {
    pid_t pid = 0;
    const char* end = name + std::char_traits<char>::length(name);
    auto [rest, error] = std::from_chars(name, end, pid);
    if (error != std::errc() || rest != end || pid <= 0)
        return std::nullopt;
    return pid;
}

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

} // namespace

std::vector<pid_t> runningProcesses() {
    std::vector<pid_t> pids;
    DIR* proc = opendir("/proc");
    if (!proc)
        return pids;
    while (dirent* entry = readdir(proc)) {
        if (auto pid = pidOfName(entry->d_name))
            pids.push_back(*pid);
    }
    closedir(proc);
    std::sort(pids.begin(), pids.end());
    return pids;
}

std::optional<std::string> ownProcessExecutable(pid_t pid) {
    std::optional<std::string> executable = executablePath(pid);
    if (!executable || (pid != getpid() && !inCallersSession(pid)))
        return std::nullopt;
    return executable;
}

bool isOwnProcess(pid_t pid) {
    return ownProcessExecutable(pid).has_value();
}

std::optional<ProcessHandle> ProcessHandle::open(pid_t pid) {
    int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0)
        return std::nullopt;
    return ProcessHandle(fd);
}

bool ProcessHandle::hasEnded() const {
    pollfd ended{mFd.get(), POLLIN, 0};
    int ready = 0;
    while ((ready = poll(&ended, 1, 0)) < 0 && errno == EINTR) {
    }
    return ready != 0;
}

std::optional<pid_t> nextOwnProcess(pid_t after) {
    for (pid_t pid : runningProcesses()) {
        if (pid > after && isOwnProcess(pid))
            return pid;
    }
    return std::nullopt;
}

} // namespace AE
