// FSGetCatalogInfo and FSSetCatalogInfo.
#include "CarbonCore/ErrnoStatus.h"
#include "CarbonCore/Files.h"
#include "CarbonCore/MacErrors.h"
#include "CatalogFacts.h"
#include "FinderInfoStore.h"
#include "MacDates.h"
#include "ObjectLocator.h"
#include "UnicodeNames.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr FSCatalogInfoBitmap kFinderInfoParts = kFSCatInfoFinderInfo | kFSCatInfoFinderXInfo;

UTCDateTime dateOf(const statx_timestamp& timestamp) {
    return UTCDateTimeFromUnix(timestamp.tv_sec, timestamp.tv_nsec);
}

// Entries of a folder as the Finder shows them: AppleDouble sidecars ("._name") belong to
// their items and are not counted.
UInt32 countFolderEntries(const std::string& folder) {
    DIR* directory = opendir(folder.c_str());
    // A folder that cannot be opened counts as 0, so callers cannot tell it from an empty one.
    if (!directory)
        return 0;
    UInt32 count = 0;
    while (dirent* entry = readdir(directory)) {
        std::string_view name = entry->d_name;
        // Other dot files do count: ".", "..", "a", "._a" and ".hidden" give 2.
        if (name == "." || name == ".." || name.starts_with("._"))
            continue;
        ++count;
    }
    closedir(directory);
    return count;
}

// Fields that were not asked for are left as the caller had them.
void fillDates(const CatalogFacts& facts, FSCatalogInfoBitmap whichInfo, FSCatalogInfo& info) {
    const struct statx& status = facts.status;
    // Not every file system records a birth time; the modification time stands in where stx_mask
    // lacks it.
    bool hasBirthTime = status.stx_mask & STATX_BTIME;
    if (whichInfo & kFSCatInfoCreateDate)
        info.createDate = dateOf(hasBirthTime ? status.stx_btime : status.stx_mtime);
    if (whichInfo & kFSCatInfoContentMod)
        info.contentModDate = dateOf(status.stx_mtime);
    if (whichInfo & kFSCatInfoAttrMod)
        info.attributeModDate = dateOf(status.stx_ctime);
    if (whichInfo & kFSCatInfoAccessDate)
        info.accessDate = dateOf(status.stx_atime);
    if (whichInfo & kFSCatInfoBackupDate)
        info.backupDate = UTCDateTime{};
}

// Writes only the requested fields. Reading the Finder information is the one step that can fail
// and it comes last, so on an error the other requested fields are already filled.
OSErr fillCatalogInfo(const CatalogFacts& facts, FSCatalogInfoBitmap whichInfo,
                      FSCatalogInfo& info) {
    const struct statx& status = facts.status;
    if (whichInfo & kFSCatInfoTextEncoding)
        info.textEncodingHint = 0;
    if (whichInfo & kFSCatInfoNodeFlags)
        info.nodeFlags = facts.IsDirectory() ? kFSNodeIsDirectoryMask : 0;
    // The volume, parent ID and node ID are meaningful only in facts gathered with Placement
    // scope. A new field that depends on them must also be added to needsPlacement, or it would be
    // filled from defaults.
    if (whichInfo & kFSCatInfoVolume)
        info.volume = facts.volume ? facts.volume->refNum : kFSInvalidVolumeRefNum;
    if (whichInfo & kFSCatInfoParentDirID)
        info.parentDirID = facts.parentDirID;
    if (whichInfo & kFSCatInfoNodeID)
        info.nodeID = facts.nodeID;
    fillDates(facts, whichInfo, info);
    if (whichInfo & kFSCatInfoPermissions) {
        info.permissions[0] = status.stx_uid;
        info.permissions[1] = status.stx_gid;
        // The whole mode goes out, file type bits included: a regular file with mode 0644 gives
        // 0100644. FSSetCatalogInfo masks those bits off, so a value read here can be passed back.
        info.permissions[2] = status.stx_mode;
        info.permissions[3] = 0;
    }
    // Counting reads through the entire folder, so the cost grows with its size and is paid only
    // on request.
    if (whichInfo & kFSCatInfoValence)
        info.valence = facts.IsDirectory() ? countFolderEntries(facts.path) : 0;
    if (whichInfo & kFSCatInfoDataSizes) {
        bool isFile = S_ISREG(status.stx_mode);
        info.dataLogicalSize = isFile ? status.stx_size : 0;
        // stx_blocks is in units of 512 bytes whatever the file system's block size: a 1-byte file
        // holding 8 blocks has logical size 1 and physical size 4096. A sparse file can have a
        // physical size below its logical one.
        info.dataPhysicalSize = isFile ? status.stx_blocks * 512 : 0;
    }
    if (whichInfo & kFSCatInfoRsrcSizes) {
        info.rsrcLogicalSize = 0;
        info.rsrcPhysicalSize = 0;
    }
    if (whichInfo & kFSCatInfoSharingFlags)
        info.sharingFlags = 0;
    if (whichInfo & kFSCatInfoUserPrivs)
        info.userPrivileges = 0;
    if (whichInfo & kFinderInfoParts) {
        // A null pointer tells ReadFinderInfo that a half is not wanted.
        bool wantsFinderInfo = whichInfo & kFSCatInfoFinderInfo;
        bool wantsExtendedInfo = whichInfo & kFSCatInfoFinderXInfo;
        OSErr status =
            ReadFinderInfo(facts.path.c_str(), wantsFinderInfo ? info.finderInfo : nullptr,
                           wantsExtendedInfo ? info.extFinderInfo : nullptr);
        if (status != noErr)
            return status;
    }
    return noErr;
}

OSErr parentRefOf(const CatalogFacts& facts, FSRef& parentRef) {
    // The parent of a volume's root is no object on that volume, so the caller gets an all-zero
    // reference and noErr.
    if (facts.isVolumeRoot) {
        parentRef = FSRef{};
        return noErr;
    }
    FSRefData parent;
    std::string canonicalParent;
    OSErr status = IdentifyPath(ParentPathOf(facts.path), parent, canonicalParent);
    if (status != noErr)
        return status;
    // Reached only on success; a failure leaves the caller's reference as it was.
    parentRef = MakeFSRef(parent);
    return noErr;
}

OSErr setFinderInfo(const std::string& path, FSCatalogInfoBitmap whichInfo,
                    const FSCatalogInfo& info) {
    bool setsFinderInfo = whichInfo & kFSCatInfoFinderInfo;
    bool setsExtendedInfo = whichInfo & kFSCatInfoFinderXInfo;
    return WriteFinderInfo(path.c_str(), setsFinderInfo ? info.finderInfo : nullptr,
                           setsExtendedInfo ? info.extFinderInfo : nullptr);
}

OSErr setDates(const std::string& path, FSCatalogInfoBitmap whichInfo, const FSCatalogInfo& info) {
    // Index 0 is the access time, index 1 the modification time. UTIME_OMIT makes the kernel keep
    // a time that was not asked for; a plain zero would set it to 1970.
    timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
    if (whichInfo & kFSCatInfoAccessDate)
        times[0] = TimespecFromUTCDateTime(info.accessDate);
    if (whichInfo & kFSCatInfoContentMod)
        times[1] = TimespecFromUTCDateTime(info.contentModDate);
    // Without the no-follow flag, the dates of a link's target would change instead of the link's
    // own.
    if (utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        return StatusFromErrno(errno);
    return noErr;
}

// Shared first step of reading and setting: reference to identity, to current path, to facts. A
// null reference gives paramErr, an unreadable one errFSBadFSRef.
OSErr locateFacts(const FSRef* ref, CatalogFacts& facts,
                  CatalogFactsScope scope = CatalogFactsScope::Placement) {
    std::optional<FSRefData> identity = ReadFSRef(ref);
    if (!identity)
        return ref ? errFSBadFSRef : paramErr;
    std::string path;
    OSErr status = LocateObject(*identity, path);
    if (status != noErr)
        return status;
    return GatherCatalogFacts(path, facts, scope);
}

// Whether the request needs to know where the object lies, not only its status.
bool needsPlacement(FSCatalogInfoBitmap whichInfo, bool wantsName, bool wantsParent) {
    constexpr FSCatalogInfoBitmap kPlacementInfo =
        kFSCatInfoVolume | kFSCatInfoParentDirID | kFSCatInfoNodeID;
    // The name needs the volume because a root folder is called by its volume's name, and the
    // parent needs it to recognize a root.
    return wantsName || wantsParent || (whichInfo & kPlacementInfo);
}

} // namespace

OSErr FSGetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo, FSCatalogInfo* catalogInfo,
                       HFSUniStr255* outName, void* fsSpec, FSRef* parentRef) {
    if (fsSpec)
        return paramErr;
    CatalogFacts facts;
    // Without a catalogInfo to fill, the bits of whichInfo are ignored, so they cannot force the
    // dearer lookup.
    bool placed = needsPlacement(catalogInfo ? whichInfo : 0, outName, parentRef);
    OSErr status =
        locateFacts(ref, facts, placed ? CatalogFactsScope::Placement : CatalogFactsScope::Status);
    if (status != noErr)
        return status;
    if (catalogInfo) {
        status = fillCatalogInfo(facts, whichInfo, *catalogInfo);
        if (status != noErr)
            return status;
    }
    // The outputs are written in turn, so a failure here leaves catalogInfo filled and the name
    // untouched.
    if (parentRef) {
        status = parentRefOf(facts, *parentRef);
        if (status != noErr)
            return status;
    }
    if (outName)
        *outName = HFSUniStrFromUTF8(facts.Name());
    return noErr;
}

OSErr FSSetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo,
                       const FSCatalogInfo* catalogInfo) {
    // A single bit outside the settable set rejects the whole request before anything is changed.
    if (!catalogInfo || (whichInfo & ~kFSCatInfoSettableInfo))
        return paramErr;
    CatalogFacts facts;
    OSErr status = locateFacts(ref, facts);
    if (status != noErr)
        return status;
    // The steps are not undone: if a later one fails, the earlier changes stay. Permissions come
    // last, so a mode that takes away write access is not yet in force while the Finder
    // information is written.
    if (whichInfo & kFinderInfoParts) {
        status = setFinderInfo(facts.path, whichInfo, *catalogInfo);
        if (status != noErr)
            return status;
    }
    // Set after the Finder information, so that the requested dates stand whatever that write did
    // to the item's times.
    if (whichInfo & (kFSCatInfoAccessDate | kFSCatInfoContentMod)) {
        status = setDates(facts.path, whichInfo, *catalogInfo);
        if (status != noErr)
            return status;
    }
    // A symbolic link has no permissions of its own to set, and never passes the change on.
    if ((whichInfo & kFSCatInfoPermissions) &&
        fchmodat(AT_FDCWD, facts.path.c_str(), catalogInfo->permissions[2] & 07777,
                 AT_SYMLINK_NOFOLLOW) != 0)
        return StatusFromErrno(errno);
    return noErr;
}
