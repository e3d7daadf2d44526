#include "ItemAttributes.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace FileOperations {

namespace {

// Extended attributes reached either through a descriptor or, for items that cannot be opened
// safely (links, FIFOs, devices), through the /proc name of their folder without following.
class AttributeAccess {
  public:
    explicit AttributeAccess(int fd) : mFd(fd) {}
    AttributeAccess(int folderFd, const char* name)
        : mPath("/proc/self/fd/" + std::to_string(folderFd) + "/" + name) {}

    ssize_t list(char* names, size_t size) const {
        return mFd >= 0 ? flistxattr(mFd, names, size) : llistxattr(mPath.c_str(), names, size);
    }
    ssize_t get(const char* name, void* value, size_t size) const {
        return mFd >= 0 ? fgetxattr(mFd, name, value, size)
                        : lgetxattr(mPath.c_str(), name, value, size);
    }
    int set(const char* name, const void* value, size_t size) const {
        return mFd >= 0 ? fsetxattr(mFd, name, value, size, 0)
                        : lsetxattr(mPath.c_str(), name, value, size, 0);
    }

  private:
    int mFd = -1;
    std::string mPath;
};

// Reads a list or a value whose size can change between asking and reading.
template <typename Read> int readSized(Read read, std::vector<char>& out) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        ssize_t size = read(nullptr, 0);
        if (size < 0)
            return errno;
        // Nothing to read, and a read of no bytes would only ask for the size again.
        if (size == 0) {
            out.clear();
            return 0;
        }
        out.resize(size_t(size));
        ssize_t got = read(out.data(), out.size());
        if (got >= 0) {
            out.resize(size_t(got));
            return 0;
        }
        if (errno != ERANGE)
            return errno;
    }
    return ERANGE;
}

// Attributes the destination cannot hold (ENOTSUP: a volume without them, or a namespace it
// refuses on this kind of item) or that this user may not set (EPERM: trusted.*, security.*)
// are left behind, as `cp -a` does; any other failure fails the copy.
bool mayBeDropped(int error) {
    return error == ENOTSUP || error == EPERM;
}

// `copiedAny`, when given, tells whether any was set on `to`.
int copyExtendedAttributes(const AttributeAccess& from, const AttributeAccess& to,
                           bool* copiedAny = nullptr) {
    std::vector<char> names;
    if (int error = readSized([&](char* b, size_t n) { return from.list(b, n); }, names))
        return mayBeDropped(error) ? 0 : error;
    std::vector<char> value;
    for (size_t at = 0; at < names.size();) {
        const char* name = names.data() + at;
        at += std::char_traits<char>::length(name) + 1;
        int error = readSized([&](char* b, size_t n) { return from.get(name, b, n); }, value);
        if (error == ENODATA)
            continue; // removed since the list was read
        if (error)
            return error;
        if (to.set(name, value.data(), value.size()) == 0) {
            if (copiedAny)
                *copiedAny = true;
        } else if (!mayBeDropped(errno)) {
            return errno;
        }
    }
    return 0;
}

struct timespec const* timesOf(const struct stat& from, struct timespec (&times)[2]) {
    times[0] = from.st_atim;
    times[1] = from.st_mtim;
    return times;
}

} // namespace

int CopyAttributes(int fromFd, int toFd, const struct stat& from, const struct stat* made) {
    // The owner first: changing it clears set-user-ID bits and file capabilities. Another
    // user's ownership can only be given by a privileged process; the group may still be ours.
    // Extended attributes before the permissions, which may take away our right to write them.
    // A new item without either bit or capability that already has the owner loses nothing by
    // not being given it again.
    bool ownerIsRight = made && made->st_uid == from.st_uid && made->st_gid == from.st_gid;
    if (!ownerIsRight && fchown(toFd, from.st_uid, from.st_gid) != 0)
        (void)fchown(toFd, uid_t(-1), from.st_gid);
    bool copiedAttributes = false;
    if (int error = copyExtendedAttributes(AttributeAccess(fromFd), AttributeAccess(toFd),
                                           &copiedAttributes))
        return error;
    // An access ACL among the attributes moves the permissions; they are set again then.
    bool permissionsAreRight =
        made && !copiedAttributes && (made->st_mode & 07777) == (from.st_mode & 07777);
    if (!permissionsAreRight && fchmod(toFd, from.st_mode & 07777) != 0)
        return errno;
    struct timespec times[2];
    if (futimens(toFd, timesOf(from, times)) != 0)
        return errno;
    return 0;
}

int CopyAttributesOfNamedItem(int fromFolderFd, const char* fromName, int toFolderFd,
                              const char* toName, const struct stat& from) {
    if (fchownat(toFolderFd, toName, from.st_uid, from.st_gid, AT_SYMLINK_NOFOLLOW) != 0)
        (void)fchownat(toFolderFd, toName, uid_t(-1), from.st_gid, AT_SYMLINK_NOFOLLOW);
    if (int error = copyExtendedAttributes(AttributeAccess(fromFolderFd, fromName),
                                           AttributeAccess(toFolderFd, toName)))
        return error;
    // A link has no permissions of its own; a special file's are set like any file's.
    if (!S_ISLNK(from.st_mode) && fchmodat(toFolderFd, toName, from.st_mode & 07777, 0) != 0)
        return errno;
    struct timespec times[2];
    if (utimensat(toFolderFd, toName, timesOf(from, times), AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    return 0;
}

} // namespace FileOperations
