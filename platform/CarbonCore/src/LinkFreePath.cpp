#include "LinkFreePath.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <string_view>
#include <sys/syscall.h>
#include <unistd.h>

bool IsPlainAbsolutePath(const std::string& path) {
    if (path.empty() || path[0] != '/')
        return false;
    if (path.size() == 1)
        return true;
    for (size_t start = 1; start <= path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string_view component(path.data() + start, end - start);
        if (component.empty() || component == "." || component == "..")
            return false;
        start = end + 1;
    }
    return true;
}

LinkFreeOpening OpenLinkFreePath(const std::string& path, bool followLast) {
    if (!IsPlainAbsolutePath(path))
        return {};
    open_how how{};
    how.flags = O_PATH | O_CLOEXEC | (followLast ? 0 : O_NOFOLLOW);
    how.resolve = RESOLVE_NO_SYMLINKS;
    long fd = syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how);
    if (fd >= 0)
        return {LinkFreeOpening::Outcome::Opened, static_cast<int>(fd)};
    // Without links to follow, a missing component is missing on every way to resolve the
    // path; any other refusal (ELOOP for a link, ENOSYS, EACCES, ...) is left to the usual way.
    if (errno == ENOENT)
        return {LinkFreeOpening::Outcome::Missing, -1};
    return {};
}
