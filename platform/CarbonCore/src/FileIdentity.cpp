#include "FileIdentity.h"
#include "CarbonCore/ErrnoStatus.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

struct StoredHandle {
    struct file_handle header;
    unsigned char bytes[MAX_HANDLE_SZ];
};

// The kernel's file handle of the object at `path` in `folder` (with AT_EMPTY_PATH, of `folder`
// itself); a final symbolic link is not followed. 0, or the error that kept the kernel from
// telling (a handle too large to keep is told, and not kept).
int captureHandle(int folder, const char* path, int flags, FSRefData& identity) {
    StoredHandle stored{};
    stored.header.handle_bytes = MAX_HANDLE_SZ;
    int mountID = 0;
    if (name_to_handle_at(folder, path, &stored.header, &mountID, flags) != 0)
        return errno;
    identity.mountID = mountID;
    if (stored.header.handle_bytes > sizeof identity.handle)
        return 0;
    identity.flags |= kFSRefHasHandle;
    identity.handleType = stored.header.handle_type;
    identity.handleSize = static_cast<UInt8>(stored.header.handle_bytes);
    std::memcpy(identity.handle, stored.header.f_handle, stored.header.handle_bytes);
    return 0;
}

} // namespace

OSErr IdentityOfDescriptor(int fd, FSRefData& identity) {
    struct statx info {};
    if (statx(fd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_INO | STATX_MNT_ID, &info) != 0)
        return StatusFromErrno(errno);
    identity = FSRefData{};
    identity.signature = kFSRefDataSignature;
    identity.device = makedev(info.stx_dev_major, info.stx_dev_minor);
    identity.inode = info.stx_ino;
    if (info.stx_mask & STATX_MNT_ID)
        identity.mountID = static_cast<SInt32>(info.stx_mnt_id);
    if (S_ISDIR(info.stx_mode))
        identity.flags |= kFSRefIsDirectory;
    captureHandle(fd, "", AT_EMPTY_PATH, identity);
    return noErr;
}

OSErr IdentityOfPath(const std::string& path, FSRefData& identity) {
    // O_PATH needs no read permission on the object, and with O_NOFOLLOW it opens a symbolic link
    // itself.
    int fd = open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return StatusFromErrno(errno);
    OSErr status = IdentityOfDescriptor(fd, identity);
    close(fd);
    return status;
}

bool SameObject(const FSRefData& a, const FSRefData& b) {
    if (a.device != b.device || a.inode != b.inode)
        return false;
    bool bothHaveHandles = (a.flags & kFSRefHasHandle) && (b.flags & kFSRefHasHandle);
    // Handles of different types cannot be compared, so the matching device and inode decide.
    if (!bothHaveHandles || a.handleType != b.handleType)
        return true;
    return a.handleSize == b.handleSize && std::memcmp(a.handle, b.handle, a.handleSize) == 0;
}

// Told from the path without opening it, as this is asked for every place an object is looked
// for: an object that replaced another between the two calls gives the device and inode of one
// with the handle of the other, which is the identity of neither.
bool PathHoldsObject(const std::string& path, const FSRefData& identity) {
    FSRefData found{};
    // Without a handle of its own, the identity is compared by device and inode alone.
    bool byHandle = identity.flags & kFSRefHasHandle;
    if (byHandle) {
        int error = captureHandle(AT_FDCWD, path.c_str(), 0, found);
        if (error == ENOENT || error == ENOTDIR)
            return false;
        // On the identity's own mount a handle of its kind names one object, so the handle
        // alone answers; through another mount (a bind mount of the same file system) device
        // and inode must say it too.
        if ((found.flags & kFSRefHasHandle) && found.mountID == identity.mountID &&
            found.handleType == identity.handleType)
            return found.handleSize == identity.handleSize &&
                   std::memcmp(found.handle, identity.handle, found.handleSize) == 0;
    }
    struct statx info {};
    if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_INO, &info) != 0)
        return false;
    found.device = makedev(info.stx_dev_major, info.stx_dev_minor);
    found.inode = info.stx_ino;
    return SameObject(found, identity);
}
