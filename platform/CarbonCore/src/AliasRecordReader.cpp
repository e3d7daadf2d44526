/*
 * Turns the bytes of an alias record into an AliasContents. ReadAliasRecord checks the record's
 * size, has readFixedPart take the fixed fields, then walks the tagged values behind them, handing
 * them one at a time to readTag until the end tag. Tags may come in varying order, so a check that
 * needs two of them waits for completeIdentity after the walk. The helpers report damage as false
 * or an empty optional, which ends in paramErr.
 */
#include "AliasRecordReader.h"
#include "AliasRecordFormat.h"
#include "BigEndian.h"
#include "CarbonCore/MacErrors.h"
#include "UnicodeNames.h"

#include <string_view>
#include <utility>

using namespace AliasRecordFormat;

namespace {

// The high word comes first: the bytes 00 00 00 01 00 00 00 02 give 0x100000002.
UInt64 read64(const UInt8* p) {
    return (UInt64(BigEndian::Read32(p)) << 32) | BigEndian::Read32(p + 4);
}

// Takes the length byte as it stands, so readFixedPart compares it with the field's capacity
// before calling.
std::string pascalString(const UInt8* field) {
    return std::string(reinterpret_cast<const char*>(field + 1), field[0]);
}

// A UTF-16BE string after its u16 character count.
std::optional<std::string> unicodeTagValue(std::string_view value) {
    if (value.size() < 2)
        return std::nullopt;
    auto bytes = reinterpret_cast<const UInt8*>(value.data());
    size_t count = BigEndian::Read16(bytes);
    // A count of 3 needs 2 + 6 = 8 bytes, so a 7-byte value is refused; bytes beyond the counted
    // units are ignored.
    if (2 + 2 * count > value.size())
        return std::nullopt;
    std::u16string utf16;
    for (size_t i = 0; i < count; ++i)
        utf16.push_back(static_cast<char16_t>(BigEndian::Read16(bytes + 2 + 2 * i)));
    return UTF8FromUTF16(utf16);
}

// The '/'-separated components of a path, after its leading '/' when it has one.
std::vector<std::string_view> componentsOf(std::string_view path) {
    std::vector<std::string_view> components;
    size_t start = path.starts_with('/') ? 1 : 0;
    // The bound is <= so that a trailing '/' yields an empty last component: "/a/" gives "a" and
    // "", which both callers then refuse. The views point into path's own bytes.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        components.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return components;
}

// An absolute path without empty, "." or ".." components ("/" alone is one).
bool isPlainAbsolutePath(std::string_view path) {
    if (!path.starts_with('/') || path.find('\0') != std::string_view::npos)
        return false;
    // componentsOf gives one empty component for "/", so the loop below would refuse it.
    if (path == "/")
        return true;
    for (std::string_view component : componentsOf(path)) {
        if (component.empty() || component == "." || component == "..")
            return false;
    }
    return true;
}

// Leading ".." components, then at least one plain name.
bool isPathFromFolder(std::string_view path) {
    if (path.empty() || path.starts_with('/') || path.find('\0') != std::string_view::npos)
        return false;
    bool inNames = false;
    for (std::string_view component : componentsOf(path)) {
        if (component.empty() || component == ".")
            return false;
        if (component == "..") {
            // "../../a/b" passes, "a/../b" does not, and ".." alone ends with inNames still false.
            if (inNames)
                return false;
            continue;
        }
        inNames = true;
    }
    return inNames;
}

// Creates the identity on first use, because the file identity and the file handle arrive in
// separate tags and either may come first.
FSRefData& identityOf(AliasContents& contents) {
    if (!contents.identity) {
        contents.identity = FSRefData{};
        contents.identity->signature = kFSRefDataSignature;
    }
    return *contents.identity;
}

// Stores one tag's value, or returns false when its form is wrong. A repeated tag replaces what
// the earlier one stored.
bool readTag(SInt16 tag, std::string_view value, AliasContents& contents) {
    auto bytes = reinterpret_cast<const UInt8*>(value.data());
    switch (tag) {
    case kTagDirectoryIDs:
        return value.size() % 4 == 0;
    case kTagHFSPath:
        if (value.find('\0') != std::string_view::npos)
            return false;
        contents.hfsPath = std::string(value);
        return true;
    case kTagUnicodeName:
    case kTagUnicodeVolumeName: {
        std::optional<std::string> name = unicodeTagValue(value);
        if (!name)
            return false;
        (tag == kTagUnicodeName ? contents.targetName : contents.volumeName) = std::move(*name);
        return true;
    }
    case kTagPOSIXPath:
    case kTagMountPoint:
        if (!isPlainAbsolutePath(value))
            return false;
        (tag == kTagPOSIXPath ? contents.pathOnVolume : contents.mountPoint) = std::string(value);
        return true;
    case kTagPathFromAliasFolder:
        if (!isPathFromFolder(value))
            return false;
        contents.pathFromAliasFolder = std::string(value);
        return true;
    case kTagVolumeIdentity:
        if (value.size() != kVolumeIdentitySize)
            return false;
        // Two 8-byte numbers and a 4-byte one, at the offsets where appendIdentityTags in the
        // writer puts them.
        contents.volumeDevice = read64(bytes);
        contents.fileSystemID = read64(bytes + 8);
        contents.volumeMountID = static_cast<SInt32>(BigEndian::Read32(bytes + 16));
        return true;
    case kTagFileIdentity:
        if (value.size() != kFileIdentitySize)
            return false;
        identityOf(contents).device = read64(bytes);
        identityOf(contents).inode = read64(bytes + 8);
        return true;
    case kTagFileHandle: {
        // The handle is what follows its 4-byte type: a 12-byte value holds 8 handle bytes. Values
        // shorter than 4 count as 0, as the unsigned subtraction would wrap.
        size_t handleSize = value.size() < 4 ? 0 : value.size() - 4;
        if (handleSize == 0 || handleSize > sizeof(FSRefData::handle))
            return false;
        FSRefData& identity = identityOf(contents);
        identity.handleType = static_cast<SInt32>(BigEndian::Read32(bytes));
        identity.handleSize = static_cast<UInt8>(handleSize);
        std::memcpy(identity.handle, bytes + 4, handleSize);
        identity.flags |= kFSRefHasHandle;
        return true;
    }
    default:
        // Unknown tags are passed over, so they do not make the record unreadable.
        return true;
    }
}

bool readFixedPart(const UInt8* record, AliasContents& contents) {
    UInt16 kind = BigEndian::Read16(record + kKindOffset);
    if (BigEndian::Read16(record + kVersionOffset) != kVersion ||
        (kind != kKindFile && kind != kKindFolder))
        return false;
    if (record[kVolumeNameOffset] > kVolumeNameCapacity ||
        record[kTargetNameOffset] > kTargetNameCapacity)
        return false;
    contents.userType = BigEndian::Read32(record + kUserTypeOffset);
    contents.isFolder = kind == kKindFolder;
    contents.volumeName = pascalString(record + kVolumeNameOffset);
    contents.targetName = pascalString(record + kTargetNameOffset);
    contents.parentDirID = BigEndian::Read32(record + kParentDirIDOffset);
    contents.targetID = BigEndian::Read32(record + kTargetIDOffset);
    return true;
}

// An item's identity belongs to a volume and needs its inode: a file handle without them, or
// an identity without its volume, is damage.
bool completeIdentity(AliasContents& contents) {
    if (!contents.identity)
        return true;
    // The inode is still 0 when a handle tag came without a file identity tag.
    if (!contents.volumeDevice || contents.identity->inode == 0)
        return false;
    // Copied here because the volume identity tag may follow the file tags.
    contents.identity->mountID = contents.volumeMountID;
    return true;
}

} // namespace

OSErr ReadAliasRecord(const UInt8* bytes, size_t size, AliasContents& contents) {
    if (!bytes || size < kFixedPartSize)
        return paramErr;
    size_t recordSize = BigEndian::Read16(bytes + kRecordSizeOffset);
    if (recordSize < kFixedPartSize || recordSize > size)
        return paramErr;
    // Read aside, so that a fault found late leaves nothing of the tags read before it.
    AliasContents read;
    if (!readFixedPart(bytes, read))
        return paramErr;
    size_t offset = kFixedPartSize;
    while (true) {
        // offset stays at or below recordSize, so the subtraction cannot wrap. Running out of room
        // before the end tag is an error.
        if (recordSize - offset < 4)
            return paramErr;
        auto tag = static_cast<SInt16>(BigEndian::Read16(bytes + offset));
        size_t length = BigEndian::Read16(bytes + offset + 2);
        offset += 4;
        if (tag == kTagEnd)
            break;
        if (length > recordSize - offset)
            return paramErr;
        std::string_view value(reinterpret_cast<const char*>(bytes + offset), length);
        if (!readTag(tag, value, read))
            return paramErr;
        // Odd values carry a pad byte: a length of 5 moves on by 6. The pad may itself lie past
        // the end, hence the second check.
        offset += length + (length & 1);
        if (offset > recordSize)
            return paramErr;
    }
    if (!completeIdentity(read))
        return paramErr;
    contents = std::move(read);
    return noErr;
}
