#include "ProcessInstance.h"

#include "Support/ScopedFd.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <pthread.h>
#include <sstream>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace FileOperations {

namespace {

constexpr size_t kMachineLength = 8;
// After the command name's closing parenthesis of /proc/<pid>/stat: the state is the first
// field there, the start time the twentieth (fields 3 and 22 of the whole line).
constexpr size_t kStartTimeField = 19;

// The identifier systemd or D-Bus gave the installation; both files hold the same where both
// are there.
std::optional<std::string> machineIdentifier() {
    for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(file);
        std::string identifier;
        if (in >> identifier && identifier.size() >= kMachineLength &&
            identifier.find_first_not_of("0123456789abcdef") == std::string::npos)
            return identifier.substr(0, kMachineLength);
    }
    return std::nullopt;
}

struct ProcessStatus {
    char state = '?';
    unsigned long long startTime = 0;
};

// 0 with the process's state and start time, or the error that kept them from being read
// (ENOENT or ESRCH: no such process).
int readProcessStatus(pid_t pid, ProcessStatus& status) {
    std::string path = "/proc/" + std::to_string(pid) + "/stat";
    ScopedFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.isValid())
        return errno;
    // Room for the whole line: 52 numbers of 20 digits at most, and a short command name.
    char buffer[4096];
    ssize_t length = read(file.get(), buffer, sizeof buffer);
    if (length < 0)
        return errno;
    std::string_view line(buffer, size_t(length));
    // The command name may hold spaces and parentheses: the fields start after the last ')'.
    size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string_view::npos)
        return EIO;
    std::istringstream in(std::string(line.substr(nameEnd + 1)));
    std::vector<std::string> fields;
    for (std::string field; fields.size() <= kStartTimeField && in >> field;)
        fields.push_back(field);
    if (fields.size() <= kStartTimeField)
        return EIO;
    const std::string& startTime = fields[kStartTimeField];
    auto [end, error] =
        std::from_chars(startTime.data(), startTime.data() + startTime.size(), status.startTime);
    if (error != std::errc() || end != startTime.data() + startTime.size())
        return EIO;
    status.state = fields[0][0];
    return 0;
}

const std::optional<std::string>& thisMachine() {
    static const std::optional<std::string> machine = machineIdentifier();
    return machine;
}

} // namespace

std::optional<ProcessInstance> InstanceOfProcess(pid_t pid) {
    ProcessStatus status;
    if (!thisMachine() || pid <= 0 || readProcessStatus(pid, status) != 0)
        return std::nullopt;
    return ProcessInstance{*thisMachine(), pid, status.startTime};
}

namespace {

// The calling process's run, read once: a run cannot change while it lasts, and only fork()
// starts another one of the same program, in whose child the remembered run is forgotten. The
// lock is held across fork(), so that the child never inherits it taken by another thread.
class OwnInstance {
  public:
    static OwnInstance& shared() {
        static OwnInstance* own = [] {
            auto* instance = new OwnInstance;
            pthread_atfork([] { shared().mLock.lock(); }, [] { shared().mLock.unlock(); },
                           [] {
                               shared().mInstance.reset();
                               shared().mLock.unlock();
                           });
            return instance;
        }();
        return *own;
    }

    std::optional<ProcessInstance> current() {
        std::lock_guard lock(mLock);
        // A failed read (no process table yet, no descriptor free) is tried again next time.
        if (!mInstance)
            mInstance = InstanceOfProcess(getpid());
        return mInstance;
    }

  private:
    std::mutex mLock;
    std::optional<ProcessInstance> mInstance;
};

} // namespace

std::optional<ProcessInstance> CurrentProcessInstance() {
    return OwnInstance::shared().current();
}

InstanceState StateOfInstance(const ProcessInstance& instance) {
    if (!thisMachine() || instance.machine != *thisMachine() || instance.pid <= 0)
        return InstanceState::Unknown;
    // Without a process table (no /proc) every process would look ended.
    ProcessStatus status;
    if (readProcessStatus(getpid(), status) != 0)
        return InstanceState::Unknown;
    int error = readProcessStatus(instance.pid, status);
    if (error == ENOENT || error == ESRCH)
        return InstanceState::Ended;
    if (error)
        return InstanceState::Unknown;
    // A zombie has given back all it held and writes nothing any more.
    bool gone = status.state == 'Z' || status.state == 'X' || status.state == 'x';
    return status.startTime == instance.startTime && !gone ? InstanceState::Running
                                                           : InstanceState::Ended;
}

} // namespace FileOperations
