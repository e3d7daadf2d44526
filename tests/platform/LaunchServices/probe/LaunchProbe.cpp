// A tiny application for the launch tests. It writes what it finds about its own process into
// the folder named by TONDRA_LAUNCH_PROBE_REPORTS, one file named after its process ID, then,
// when TONDRA_LAUNCH_PROBE_HOLD names a file, stays until that file exists (10 seconds at most).
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

std::string linkTarget(const std::string& link) {
    char target[PATH_MAX];
    ssize_t length = readlink(link.c_str(), target, sizeof target);
    return length > 0 ? std::string(target, static_cast<size_t>(length)) : std::string();
}

std::string openDescriptors() {
    std::string list;
    DIR* folder = opendir("/proc/self/fd");
    if (!folder)
        return list;
    int own = dirfd(folder);
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == own)
            continue;
        list += std::string(entry->d_name) + " ";
    }
    closedir(folder);
    return list;
}

void waitForFile(const char* path) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (access(path, F_OK) != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

} // namespace

int main() {
    const char* reports = std::getenv("TONDRA_LAUNCH_PROBE_REPORTS");
    if (!reports)
        return 1;
    const char* token = std::getenv("TONDRA_LAUNCH_PROBE_TOKEN");
    char cwd[PATH_MAX] = "";
    if (!getcwd(cwd, sizeof cwd))
        cwd[0] = 0;
    std::string descriptors = openDescriptors();
    std::string report = std::string(reports) + "/" + std::to_string(getpid());
    {
        std::ofstream out(report + ".partial");
        out << "pid " << getpid() << "\n"
            << "ppid " << getppid() << "\n"
            << "sid " << getsid(0) << "\n"
            << "token " << (token ? token : "") << "\n"
            << "cwd " << cwd << "\n"
            << "stdin " << linkTarget("/proc/self/fd/0") << "\n"
            << "stdout " << linkTarget("/proc/self/fd/1") << "\n"
            << "stderr " << linkTarget("/proc/self/fd/2") << "\n"
            << "fds " << descriptors << "\n";
    }
    std::rename((report + ".partial").c_str(), report.c_str());
    if (const char* hold = std::getenv("TONDRA_LAUNCH_PROBE_HOLD"))
        waitForFile(hold);
    return 0;
}
