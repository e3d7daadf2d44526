/*
 * Serialises what is known of a file-system item into a version 2 alias record. WriteAliasRecord
 * gathers the target's catalog facts and, when the alias file sits on the same volume, the
 * relative way to the target. It then fills a zeroed fixed part, appends the tagged values and the
 * end tag, and stores the total size last, since that is known only then. The helpers share no
 * state beyond the byte vector they append to, so the order of calls is the order of bytes in the
 * record.
 */
#include "AliasRecordWriter.h"
#include "AliasRecordFormat.h"
#include "BigEndian.h"
#include "CarbonCore/HFSPaths.h"
#include "CarbonCore/MacErrors.h"
#include "CatalogFacts.h"
#include "FileIdentity.h"
#include "FinderInfoStore.h"
#include "MacDates.h"
#include "UnicodeNames.h"

#include <cstring>
#include <fcntl.h>
#include <set>

using namespace AliasRecordFormat;

namespace {

// High half first, which together with the big-endian halves makes the whole eight bytes
// big-endian.
void append64(std::vector<UInt8>& out, UInt64 value) {
    BigEndian::Append32(out, static_cast<UInt32>(value >> 32));
    BigEndian::Append32(out, static_cast<UInt32>(value));
}

// The stored length leaves out the pad byte, so a 5-byte value takes 4 + 5 + 1 = 10 bytes. A value
// too long for the 16-bit length still goes in whole, which pushes the record past kLargestRecord
// and makes WriteAliasRecord refuse it.
void appendTag(std::vector<UInt8>& record, SInt16 tag, const std::vector<UInt8>& value) {
    BigEndian::Append16(record, static_cast<UInt16>(tag));
    BigEndian::Append16(record, static_cast<UInt16>(value.size()));
    record.insert(record.end(), value.begin(), value.end());
    if (value.size() & 1)
        record.push_back(0);
}

void appendTag(std::vector<UInt8>& record, SInt16 tag, std::string_view text) {
    appendTag(record, tag, std::vector<UInt8>(text.begin(), text.end()));
}

// The leading count is in UTF-16 units, not characters: a character outside the basic plane counts
// as two. "A" becomes 00 01 00 41.
std::vector<UInt8> unicodeTagValue(std::string_view utf8) {
    std::u16string utf16 = UTF16FromUTF8(utf8);
    std::vector<UInt8> value;
    BigEndian::Append16(value, static_cast<UInt16>(utf16.size()));
    for (char16_t unit : utf16)
        BigEndian::Append16(value, unit);
    return value;
}

// The fixed part's names are for readers that know no Unicode: ASCII stays, every other
// character becomes '?'.
void writePascalString(UInt8* field, size_t capacity, std::string_view utf8) {
    std::string ascii;
    for (char c : utf8) {
        auto byte = static_cast<unsigned char>(c);
        // Only a lead byte (0xC0 and up) yields a '?'; continuation bytes 0x80 to 0xBF are
        // dropped. So a two-byte character such as C3 A9 gives one '?', not two.
        if (byte < 0x80)
            ascii.push_back(c);
        else if (byte >= 0xC0)
            ascii.push_back('?');
    }
    // Names that are too long are cut to the capacity. The field is capacity + 1 bytes with its
    // length byte, and whatever the name doesn't fill keeps the zeros already there.
    size_t length = std::min(ascii.size(), capacity);
    field[0] = static_cast<UInt8>(length);
    std::memcpy(field + 1, ascii.data(), length);
}

bool isNetworkFileSystem(const std::string& type) {
    static const std::set<std::string> kNetworkTypes = {
        "nfs", "nfs4", "cifs", "smb3", "smbfs", "9p", "afs", "ceph", "glusterfs", "fuse.sshfs"};
    return kNetworkTypes.contains(type);
}

// Expects path to be the mount point or lie below it. With "/mnt/usb", "/mnt/usb/a" gives "/a" and
// the mount point itself gives "/". A mount at "/" is handled apart because cutting off its one
// character would lose the leading slash.
std::string pathBelowMount(const std::string& path, const std::string& mountPoint) {
    if (mountPoint == "/")
        return path;
    std::string below = path.substr(mountPoint.size());
    return below.empty() ? "/" : below;
}

// The directory IDs of the target's folders, its own folder first, up to (not including) the
// volume's root folder.
std::vector<UInt8> directoryIDs(const CatalogFacts& target) {
    std::vector<UInt8> ids;
    const std::string& mountPoint = target.volume->mountPoint;
    const std::string ownFolder = ParentPathOf(target.path);
    for (std::string folder = ownFolder; folder != mountPoint && folder != "/";
         folder = ParentPathOf(folder)) {
        // The target's own folder was looked at with the target.
        std::optional<UInt32> id = folder == ownFolder ? std::optional<UInt32>(target.parentDirID)
                                                       : DirectoryIDOfFolder(folder, mountPoint);
        // An ID that can't be found is written as 0 rather than skipped, so each later entry keeps
        // its place in the chain of folders.
        BigEndian::Append32(ids, id.value_or(0));
    }
    return ids;
}

// On a volume named "Disk", "/a/b:c" becomes "Disk:a:b/c". The first component gets no ':' of its
// own because the volume name already brought one.
std::string hfsPathOf(const Volume& volume, const std::string& pathBelowMountPoint) {
    std::string hfsPath = volume.name + ":";
    if (pathBelowMountPoint == "/")
        return hfsPath;
    for (size_t start = 1; start <= pathBelowMountPoint.size();) {
        size_t end = std::min(pathBelowMountPoint.find('/', start), pathBelowMountPoint.size());
        if (start > 1)
            hfsPath.push_back(':');
        hfsPath += HFSNameFromPOSIXName(pathBelowMountPoint.substr(start, end - start));
        start = end + 1;
    }
    return hfsPath;
}

std::vector<std::string> componentsOf(const std::string& path) {
    std::vector<std::string> components;
    for (size_t start = 1; start < path.size();) {
        size_t end = std::min(path.find('/', start), path.size());
        components.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return components;
}

// Levels of -1 mean that no relative way is known.
struct RelativeWay {
    std::string path;
    SInt16 levelsFromAlias = -1;
    SInt16 levelsToTarget = -1;
};

// The way from the folder holding fromPath down to the target, through their nearest common
// folder; nothing when the target is that folder or above it.
std::optional<RelativeWay> wayFromAliasFolder(const std::string& fromPath,
                                              const std::string& targetPath) {
    // For an alias file "/a/b/alias" and the target "/a/c/t", from is {a, b} and to is {a, c, t},
    // so common is 1. The path becomes "../c/t", with 2 levels up from the alias and 2 down to the
    // target.
    std::vector<std::string> from = componentsOf(ParentPathOf(fromPath));
    std::vector<std::string> to = componentsOf(targetPath);
    size_t common = 0;
    while (common < from.size() && common < to.size() && from[common] == to[common])
        ++common;
    if (common == to.size())
        return std::nullopt;
    RelativeWay way;
    for (size_t i = common; i < from.size(); ++i)
        way.path += "../";
    for (size_t i = common; i < to.size(); ++i)
        way.path += to[i] + (i + 1 < to.size() ? "/" : "");
    // Counted as Mac OS X counts them: from the alias file up to the common folder, and from
    // there down to the target itself.
    way.levelsFromAlias = static_cast<SInt16>(from.size() - common + 1);
    way.levelsToTarget = static_cast<SInt16>(to.size() - common);
    return way;
}

// Not every file system records a birth time; stx_mask tells whether the kernel supplied one, and
// the modification time stands in otherwise.
UInt32 creationDateOf(const struct statx& status) {
    const statx_timestamp& time =
        (status.stx_mask & STATX_BTIME) ? status.stx_btime : status.stx_mtime;
    return MacSecondsFromUnix(time.tv_sec);
}

// Prefers the volume's own birth time, then the dates of its mount point folder, and gives 0 when
// that can't be examined either.
UInt32 volumeCreationDate(const Volume& volume) {
    if (std::optional<statx_timestamp> birth = BirthTimeOfVolume(volume))
        return MacSecondsFromUnix(birth->tv_sec);
    struct statx status {};
    if (statx(AT_FDCWD, volume.mountPoint.c_str(), 0, STATX_BTIME | STATX_MTIME, &status) != 0)
        return 0;
    return creationDateOf(status);
}

// Needs kFixedPartSize zeroed bytes, because fields it leaves alone must read as zero: the record
// size, filled in by the caller at the end, and the type and creator when they don't apply or
// can't be read.
void writeFixedPart(const CatalogFacts& target, OSType userType,
                    const std::optional<RelativeWay>& way, UInt8* record) {
    const Volume& volume = *target.volume;
    BigEndian::Write32(record + kUserTypeOffset, userType);
    BigEndian::Write16(record + kVersionOffset, kVersion);
    BigEndian::Write16(record + kKindOffset, target.IsDirectory() ? kKindFolder : kKindFile);
    writePascalString(record + kVolumeNameOffset, kVolumeNameCapacity, volume.name);
    BigEndian::Write32(record + kVolumeDateOffset, volumeCreationDate(volume));
    BigEndian::Write16(record + kFileSystemTypeOffset, kHFSPlusFileSystem);
    BigEndian::Write16(record + kDiskTypeOffset,
                       isNetworkFileSystem(volume.fileSystemType) ? kNetworkDisk : kFixedDisk);
    BigEndian::Write32(record + kParentDirIDOffset, target.parentDirID);
    writePascalString(record + kTargetNameOffset, kTargetNameCapacity, target.Name());
    BigEndian::Write32(record + kTargetIDOffset, target.nodeID);
    BigEndian::Write32(record + kTargetDateOffset, creationDateOf(target.status));
    // A folder's Finder information begins with its window bounds, which must not be taken for a
    // type and creator.
    if (!target.IsDirectory()) {
        FileInfo finderInfo{};
        if (ReadFinderInfo(target.path.c_str(), reinterpret_cast<UInt8*>(&finderInfo), nullptr) ==
            noErr) {
            BigEndian::Write32(record + kCreatorOffset, finderInfo.fileCreator);
            BigEndian::Write32(record + kTypeOffset, finderInfo.fileType);
        }
    }
    BigEndian::Write16(record + kLevelsFromAliasOffset,
                       static_cast<UInt16>(way ? way->levelsFromAlias : -1));
    BigEndian::Write16(record + kLevelsToTargetOffset,
                       static_cast<UInt16>(way ? way->levelsToTarget : -1));
}

// The volume tag carries the mount's device and the file tag the item's own, as the two may
// differ. The handle tag is left out unless the identity has a handle, so its absence is normal.
void appendIdentityTags(const CatalogFacts& target, const FSRefData& identity,
                        std::vector<UInt8>& record) {
    std::vector<UInt8> volumeIdentity;
    append64(volumeIdentity, target.volume->device);
    append64(volumeIdentity, FileSystemIDOfVolume(*target.volume));
    BigEndian::Append32(volumeIdentity, static_cast<UInt32>(target.volume->mountID));
    appendTag(record, kTagVolumeIdentity, volumeIdentity);
    std::vector<UInt8> fileIdentity;
    append64(fileIdentity, identity.device);
    append64(fileIdentity, identity.inode);
    appendTag(record, kTagFileIdentity, fileIdentity);
    if (identity.flags & kFSRefHasHandle) {
        std::vector<UInt8> handle;
        BigEndian::Append32(handle, static_cast<UInt32>(identity.handleType));
        handle.insert(handle.end(), identity.handle, identity.handle + identity.handleSize);
        appendTag(record, kTagFileHandle, handle);
    }
}

} // namespace

OSErr WriteAliasRecord(const std::string& targetPath, const std::optional<std::string>& fromPath,
                       OSType userType, std::vector<UInt8>& record) {
    FSRefData identity;
    if (OSErr status = IdentityOfPath(targetPath, identity); status != noErr)
        return status;
    return WriteAliasRecord(targetPath, identity, fromPath, userType, record);
}

// Uses the identity as given, without checking it against targetPath. Earlier contents of record
// are replaced, but only once the target's facts and volume are known; after paramErr for an
// oversized record it holds unfinished bytes.
OSErr WriteAliasRecord(const std::string& targetPath, const FSRefData& identity,
                       const std::optional<std::string>& fromPath, OSType userType,
                       std::vector<UInt8>& record) {
    CatalogFacts target;
    OSErr status = GatherCatalogFacts(targetPath, target);
    if (status != noErr)
        return status;
    if (!target.volume)
        return nsvErr;
    const std::string& mountPoint = target.volume->mountPoint;
    std::optional<RelativeWay> way;
    // A relative way makes sense only within one volume, so an alias file under another mount
    // point, or one whose volume can't be found, gets none.
    if (fromPath) {
        std::optional<Volume> fromVolume = VolumeContainingPath(*fromPath);
        if (fromVolume && fromVolume->mountPoint == mountPoint)
            way = wayFromAliasFolder(*fromPath, targetPath);
    }

    record.assign(kFixedPartSize, 0);
    writeFixedPart(target, userType, way, record.data());
    std::string pathOnVolume = pathBelowMount(targetPath, mountPoint);
    // A volume's root has no parent on its volume, so it gets neither of these tags. An item
    // directly in the root gets the volume's name as parent name and no directory IDs.
    if (!target.isVolumeRoot) {
        std::string parent = ParentPathOf(targetPath);
        appendTag(record, kTagParentName,
                  parent == mountPoint ? target.volume->name
                                       : HFSNameFromPOSIXName(LastComponentOf(parent)));
        std::vector<UInt8> ids = directoryIDs(target);
        if (!ids.empty())
            appendTag(record, kTagDirectoryIDs, ids);
    }
    appendTag(record, kTagHFSPath, hfsPathOf(*target.volume, pathOnVolume));
    appendTag(record, kTagUnicodeName, unicodeTagValue(target.Name()));
    appendTag(record, kTagUnicodeVolumeName, unicodeTagValue(target.volume->name));
    appendTag(record, kTagPOSIXPath, pathOnVolume);
    appendTag(record, kTagMountPoint, mountPoint);
    appendIdentityTags(target, identity, record);
    if (way)
        appendTag(record, kTagPathFromAliasFolder, way->path);
    BigEndian::Append16(record, static_cast<UInt16>(kTagEnd));
    BigEndian::Append16(record, 0);
    // Checked before the size is narrowed to the 16-bit field, where a larger one would wrap.
    if (record.size() > kLargestRecord)
        return paramErr;
    BigEndian::Write16(record.data() + kRecordSizeOffset, static_cast<UInt16>(record.size()));
    return noErr;
}
