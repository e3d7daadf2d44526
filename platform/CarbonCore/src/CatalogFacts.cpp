/*
 * Builds the catalog's view of an object from a single statx call, adding the volume and node IDs
 * only when placement is asked for. Node IDs are derived from inode numbers, except at a volume's
 * root, which has fixed ones. DirectoryIDOfFolder applies the same rule to the parent, so a
 * folder's own ID and the parent ID of its children agree.
 */
#include "CatalogFacts.h"
#include "CarbonCore/ErrnoStatus.h"
#include "CarbonCore/HFSPaths.h"
#include "CarbonCore/MacErrors.h"
#include "CatalogNodeIDs.h"
#include "PathText.h"

#include <cerrno>
#include <fcntl.h>

namespace {

constexpr unsigned kCatalogStatusMask = STATX_BASIC_STATS | STATX_BTIME | STATX_MNT_ID;

} // namespace

std::string CatalogFacts::Name() const {
    if (isVolumeRoot && volume)
        return volume->name;
    return HFSNameFromPOSIXName(LastComponentOf(path));
}

std::optional<UInt32> DirectoryIDOfFolder(const std::string& folder,
                                          const std::string& mountPoint) {
    if (folder == mountPoint)
        return fsRtDirID;
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0)
        return std::nullopt;
    return CatalogNodeIDForInode(info.st_ino);
}

OSErr GatherCatalogFacts(const std::string& path, CatalogFacts& facts, CatalogFactsScope scope) {
    facts = CatalogFacts{};
    facts.path = path;
    if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, kCatalogStatusMask, &facts.status) != 0)
        return StatusFromErrno(errno);
    if (scope == CatalogFactsScope::Status)
        return noErr;
    // The kernel may leave out the mount ID; stx_mask tells, and 0 is passed then.
    int mountID = (facts.status.stx_mask & STATX_MNT_ID) ? int(facts.status.stx_mnt_id) : 0;
    facts.volume = VolumeOfObject(mountID, path);
    facts.isVolumeRoot = facts.volume && facts.volume->mountPoint == path;
    if (facts.isVolumeRoot) {
        facts.nodeID = fsRtDirID;
        facts.parentDirID = fsRtParID;
        return noErr;
    }
    facts.nodeID = CatalogNodeIDForInode(facts.status.stx_ino);
    // Without a volume this stays empty and matches no folder, so the parent's ID comes from its
    // inode.
    std::string mountPoint = facts.volume ? facts.volume->mountPoint : std::string();
    std::optional<UInt32> parentID = DirectoryIDOfFolder(ParentPathOf(path), mountPoint);
    if (!parentID)
        return fnfErr;
    facts.parentDirID = *parentID;
    return noErr;
}
