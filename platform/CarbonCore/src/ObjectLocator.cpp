/*
 * Converts both ways between an object's stored identity and its path, with the process-wide path
 * hints as shared state. Identifying a path reads the identity and records the canonical path as a
 * hint; locating starts from that hint, falls back to costlier ways, and records the place found.
 * Paths must enter the hints in canonical form, because a hint that still holds its object is
 * handed back without being resolved again.
 */
#include "ObjectLocator.h"
#include "CarbonCore/ErrnoStatus.h"
#include "CarbonCore/MacErrors.h"
#include "FileIdentity.h"
#include "LinkFreePath.h"
#include "MountTable.h"
#include "ObjectSearch.h"
#include "PathCache.h"
#include "PathText.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The kernel answers with the object's present path, so a rename since it was last seen does not
// matter. For a deleted object the text ends in " (deleted)", which passes the checks here;
// PathFromFileHandle then rejects it by testing the path.
std::optional<std::string> pathOfDescriptor(int fd) {
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    char target[PATH_MAX];
    ssize_t length = readlink(link.c_str(), target, sizeof target);
    // readlink() neither terminates the text nor reports truncation, so a completely filled buffer
    // may hold a cut path and is refused.
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof target) || target[0] != '/')
        return std::nullopt;
    return std::string(target, static_cast<size_t>(length));
}

// The mount points through which the object's volume can be reached: the mount the reference
// was made on first (its device may differ from the object's on file systems with
// subvolumes), then any other mount of the object's device.
std::vector<std::string> mountPointsOfDevice(const FSRefData& identity) {
    std::vector<std::string> mountPoints;
    std::vector<MountEntry> mounts = ReachableMounts();
    for (const MountEntry& mount : mounts) {
        if (mount.mountID == identity.mountID)
            mountPoints.push_back(mount.mountPoint);
    }
    for (const MountEntry& mount : mounts) {
        // The ID test keeps mounts added by the first loop from being listed twice.
        if (mount.mountID != identity.mountID && mount.device == identity.device)
            mountPoints.push_back(mount.mountPoint);
    }
    return mountPoints;
}

// file_handle ends in an array without a size of its own; `bytes` is the room for it, so a
// handleSize of up to 48 fits.
struct HandleBuffer {
    struct file_handle header;
    unsigned char bytes[sizeof(FSRefData::handle)];
};

std::optional<std::string> openThroughMount(const std::string& mountPoint,
                                            const FSRefData& identity) {
    int mountFD = open(mountPoint.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (mountFD < 0)
        return std::nullopt;
    HandleBuffer buffer{};
    buffer.header.handle_bytes = identity.handleSize;
    buffer.header.handle_type = identity.handleType;
    std::memcpy(buffer.header.f_handle, identity.handle, identity.handleSize);
    int fd = open_by_handle_at(mountFD, &buffer.header, O_PATH | O_CLOEXEC);
    close(mountFD);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::string> path = pathOfDescriptor(fd);
    close(fd);
    return path;
}

std::optional<std::string> searchVolume(const FSRefData& identity, const std::string& lastPath) {
    std::vector<std::string> mountPoints = mountPointsOfDevice(identity);
    if (mountPoints.empty())
        return std::nullopt;
    // One mount point is enough to search from: the reference's own mount while it is reachable,
    // otherwise another mount of the device.
    return SearchForObject(identity, SearchStartFolders(lastPath, mountPoints.front()),
                           kVolumeSearchEntryBudget);
}

std::optional<std::string> findObject(const FSRefData& identity) {
    std::optional<std::string> lastPath = RememberedPath(identity);
    // Hints are keyed by device and inode alone, so a reused inode number can bring up an older
    // object's path; this check also compares handles where there are any.
    if (lastPath && PathHoldsObject(*lastPath, identity))
        return lastPath;
    if (lastPath) {
        if (auto renamed = FindObjectInFolder(ParentPathOf(*lastPath), identity))
            return renamed;
    }
    if (auto opened = PathFromFileHandle(identity))
        return opened;
    return searchVolume(identity, lastPath.value_or(""));
}

// The identity of the object at a path whose folders are free of links, remembered there.
OSErr identifyCanonicalPath(const std::string& canonicalPath, FSRefData& identity) {
    OSErr status = IdentityOfPath(canonicalPath, identity);
    if (status != noErr)
        return status;
    RememberPath(identity, canonicalPath);
    return noErr;
}

// The identity of the object at a path that is already canonical, told in one step, and
// remembered there; nothing when the path must be resolved as usual (LinkFreePath.h).
std::optional<OSErr> identifyLinkFreePath(const std::string& path, bool followLast,
                                          FSRefData& identity, std::string& canonicalPath) {
    LinkFreeOpening opening = OpenLinkFreePath(path, followLast);
    if (opening.outcome == LinkFreeOpening::Outcome::Missing)
        return StatusFromErrno(ENOENT);
    if (opening.outcome != LinkFreeOpening::Outcome::Opened)
        return std::nullopt;
    OSErr status = IdentityOfDescriptor(opening.fd, identity);
    close(opening.fd);
    if (status != noErr)
        return status;
    canonicalPath = path;
    RememberPath(identity, canonicalPath);
    return noErr;
}

} // namespace

std::optional<std::string> PathFromFileHandle(const FSRefData& identity) {
    if (!(identity.flags & kFSRefHasHandle))
        return std::nullopt;
    for (const std::string& mountPoint : mountPointsOfDevice(identity)) {
        std::optional<std::string> path = openThroughMount(mountPoint, identity);
        if (path && PathHoldsObject(*path, identity))
            return path;
    }
    return std::nullopt;
}

OSErr LocateObject(const FSRefData& identity, std::string& path) {
    std::optional<std::string> found = findObject(identity);
    if (!found)
        return fnfErr;
    // Has to come before the move below, which gives away the text of `found`.
    RememberPath(identity, *found);
    path = std::move(*found);
    return noErr;
}

OSErr IdentifyPath(const std::string& path, FSRefData& identity, std::string& canonicalPath) {
    if (path.empty())
        return fnfErr;
    // Tests that a status is present, not that it is noErr: success and errors both end here, and
    // an undecided path goes on to realpath().
    if (std::optional<OSErr> status = identifyLinkFreePath(path, true, identity, canonicalPath))
        return *status;
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved)
        return StatusFromErrno(errno);
    canonicalPath = resolved;
    std::free(resolved);
    return identifyCanonicalPath(canonicalPath, identity);
}

OSErr IdentifyItemAtPath(const std::string& path, FSRefData& identity, std::string& canonicalPath) {
    // Without a slash, rfind() gives npos and npos + 1 wraps to 0, so the whole path is the name;
    // "/a/b/" gives an empty name.
    std::string_view name = std::string_view(path).substr(path.rfind('/') + 1);
    if (name.empty() || name == "." || name == "..")
        return IdentifyPath(path, identity, canonicalPath);
    if (std::optional<OSErr> status = identifyLinkFreePath(path, false, identity, canonicalPath))
        return *status;
    // Just the folder goes through realpath(), so a link in the last component survives: with /a/d
    // a link to /data, "/a/d/x" becomes "/data/x" even when x is a link. A bare name is looked up
    // in the current folder.
    std::string folder = path.size() == name.size() ? std::string(".") : ParentPathOf(path);
    char* resolvedFolder = realpath(folder.c_str(), nullptr);
    if (!resolvedFolder)
        return StatusFromErrno(errno);
    canonicalPath = ChildPathOf(resolvedFolder, name);
    std::free(resolvedFolder);
    return identifyCanonicalPath(canonicalPath, identity);
}
