#include "MountTable.h"

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Mount points escape space, tab, newline and backslash as three octal digits.
std::string unescapeMountField(const std::string& field) {
    std::string result;
    for (size_t i = 0; i < field.size(); ++i) {
        bool isEscape = field[i] == '\\' && i + 3 < field.size();
        if (isEscape && field[i + 1] >= '0' && field[i + 1] <= '3' && field[i + 2] >= '0' &&
            field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
            result.push_back(static_cast<char>((field[i + 1] - '0') * 64 +
                                               (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
            i += 3;
            continue;
        }
        result.push_back(field[i]);
    }
    return result;
}

// One line: ID parentID major:minor root mountPoint options [optional fields] - type source ...
bool parseMountLine(const std::string& line, MountEntry& entry) {
    std::istringstream fields(line);
    std::string deviceField, root, mountPoint, options, field;
    if (!(fields >> entry.mountID >> entry.parentID >> deviceField >> root >> mountPoint >>
          options))
        return false;
    while (fields >> field && field != "-") {
    }
    if (field != "-" || !(fields >> entry.fileSystemType))
        return false;
    unsigned major = 0, minor = 0;
    if (std::sscanf(deviceField.c_str(), "%u:%u", &major, &minor) != 2)
        return false;
    entry.device = makedev(major, minor);
    entry.mountPoint = unescapeMountField(mountPoint);
    return !entry.mountPoint.empty() && entry.mountPoint[0] == '/';
}

bool mountIsReachableFolder(const MountEntry& entry) {
    struct statx info {};
    int flags = AT_NO_AUTOMOUNT | AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC;
    if (statx(AT_FDCWD, entry.mountPoint.c_str(), flags, STATX_TYPE | STATX_MNT_ID, &info) != 0)
        return false;
    if (!S_ISDIR(info.stx_mode))
        return false;
    if (info.stx_mask & STATX_MNT_ID)
        return static_cast<int>(info.stx_mnt_id) == entry.mountID;
    return makedev(info.stx_dev_major, info.stx_dev_minor) == entry.device;
}

} // namespace

std::vector<MountEntry> ReadMountTable() {
    std::vector<MountEntry> entries;
    std::ifstream table("/proc/self/mountinfo");
    std::string line;
    while (std::getline(table, line)) {
        MountEntry entry;
        if (parseMountLine(line, entry))
            entries.push_back(std::move(entry));
    }
    return entries;
}

namespace {

std::vector<MountEntry> readReachableMounts() {
    std::vector<MountEntry> reachable;
    for (MountEntry& entry : ReadMountTable()) {
        if (mountIsReachableFolder(entry))
            reachable.push_back(std::move(entry));
    }
    return reachable;
}

// Set in a forked child, whose watch is the parent's until it opens its own.
std::atomic<bool> gForked = false;

// The reachable mounts, read again only when the mount table changed: poll() on an open
// /proc/self/mountinfo reports POLLPRI after every mount or unmount in the namespace (and
// clears the report). A forked child shares the parent's open file and with it the report, so
// it opens its own: a fork is noted as it happens rather than asked for on every lookup.
class ReachableMountsCache {
  public:
    ReachableMountsCache() {
        pthread_atfork(nullptr, nullptr, [] { gForked = true; });
    }

    std::shared_ptr<const std::vector<MountEntry>> current() {
        std::lock_guard lock(mLock);
        if (!isFresh()) {
            mMounts = std::make_shared<const std::vector<MountEntry>>(readReachableMounts());
            mValid = mWatchFD >= 0;
        }
        return mMounts;
    }

  private:
    bool isFresh() {
        if (mWatchFD < 0 || gForked.exchange(false)) {
            // After a fork this is the child's copy of the parent's watch: closing it leaves the
            // parent's alone.
            if (mWatchFD >= 0)
                close(mWatchFD);
            mWatchFD = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
            mValid = false;
        }
        pollfd watch{mWatchFD, POLLPRI, 0};
        if (mWatchFD < 0 || poll(&watch, 1, 0) != 0)
            mValid = false;
        return mValid;
    }

    std::mutex mLock;
    int mWatchFD = -1;
    bool mValid = false;
    std::shared_ptr<const std::vector<MountEntry>> mMounts;
};

} // namespace

std::shared_ptr<const std::vector<MountEntry>> ReachableMountsSnapshot() {
    static ReachableMountsCache cache;
    return cache.current();
}

std::vector<MountEntry> ReachableMounts() {
    return *ReachableMountsSnapshot();
}
