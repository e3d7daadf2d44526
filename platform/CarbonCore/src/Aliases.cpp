// FSNewAlias, FSResolveAlias and GetAliasSize: alias records in Memory Manager handles.
#include "CarbonCore/Aliases.h"
#include "AliasRecordFormat.h"
#include "AliasRecordReader.h"
#include "AliasRecordWriter.h"
#include "AliasResolver.h"
#include "BigEndian.h"
#include "CarbonCore/MacErrors.h"
#include "CarbonCore/MacMemory.h"
#include "FileIdentity.h"
#include "ObjectLocator.h"

#include <cstring>

namespace {

Handle asHandle(AliasHandle alias) {
    return reinterpret_cast<Handle>(alias);
}

OSErr pathOfRef(const FSRef* ref, std::string& path) {
    std::optional<FSRefData> identity = ReadFSRef(ref);
    if (!identity)
        return errFSBadFSRef;
    return LocateObject(*identity, path);
}

// A null reference is no error and leaves path as it was, which lets the callers pass on an
// omitted alias file.
OSErr pathOfOptionalRef(const FSRef* ref, std::optional<std::string>& path) {
    if (!ref)
        return noErr;
    std::string found;
    OSErr status = pathOfRef(ref, found);
    if (status == noErr)
        path = std::move(found);
    return status;
}

// The path the record gives for its item: the path below the mount point, on that mount point.
std::optional<std::string> recordedPathOf(const AliasContents& contents) {
    if (!contents.mountPoint || !contents.pathOnVolume)
        return std::nullopt;
    if (*contents.mountPoint == "/")
        return contents.pathOnVolume;
    if (*contents.pathOnVolume == "/")
        return contents.mountPoint;
    return *contents.mountPoint + *contents.pathOnVolume;
}

// Whether an absolute record already says where its item is and which object it is: found at
// the very path it records, on the mount it records, as the object it records. Such a record
// is kept as it is, the facts it took with it (a type, a date) as they were then; gathering
// them all again on every resolution would cost more than the resolution itself.
bool recordStillNamesItem(const AliasContents& contents, const std::string& foundPath,
                          const FSRefData& found) {
    return !contents.pathFromAliasFolder && contents.identity &&
           SameObject(*contents.identity, found) && contents.volumeMountID == found.mountID &&
           recordedPathOf(contents) == foundPath;
}

// Brings the record up to date with where its item was found. A record that cannot be
// rewritten (a locked handle that would have to grow, no memory) stays as it was.
bool updateRecord(AliasHandle alias, const AliasContents& contents, const std::string& foundPath,
                  const std::optional<std::string>& aliasFilePath) {
    std::vector<UInt8> fresh;
    // A record made without a relative way does not gain one by being resolved relative to a file.
    std::optional<std::string> relativeTo =
        contents.pathFromAliasFolder ? aliasFilePath : std::nullopt;
    if (WriteAliasRecord(foundPath, relativeTo, contents.userType, fresh) != noErr)
        return false;
    Handle handle = asHandle(alias);
    auto size = static_cast<size_t>(GetHandleSize(handle));
    // Returning false for identical bytes keeps wasChanged false, so the caller need not save the
    // alias again.
    if (size == fresh.size() && std::memcmp(*handle, fresh.data(), size) == 0)
        return false;
    SetHandleSize(handle, static_cast<Size>(fresh.size()));
    // MemError reports on the last Memory Manager call, so it has to be read right after
    // SetHandleSize.
    if (MemError() != noErr)
        return false;
    // Resizing may move the block, so *handle is read anew here.
    std::memcpy(*handle, fresh.data(), fresh.size());
    return true;
}

} // namespace

OSErr FSNewAlias(const FSRef* fromFile, const FSRef* target, AliasHandle* inAlias) {
    if (!target || !inAlias)
        return paramErr;
    std::optional<FSRefData> identity = ReadFSRef(target);
    if (!identity)
        return errFSBadFSRef;
    std::string targetPath;
    OSErr status = LocateObject(*identity, targetPath);
    if (status != noErr)
        return status;
    std::optional<std::string> fromPath;
    status = pathOfOptionalRef(fromFile, fromPath);
    if (status != noErr)
        return status;
    std::vector<UInt8> record;
    // Found where the reference's identity still holds: what is there need not be identified
    // again.
    status = WriteAliasRecord(targetPath, *identity, fromPath, 0, record);
    if (status != noErr)
        return status;
    Handle handle = nullptr;
    status = PtrToHand(record.data(), &handle, static_cast<long>(record.size()));
    if (status != noErr)
        return status;
    *inAlias = reinterpret_cast<AliasHandle>(handle);
    return noErr;
}

OSErr FSResolveAlias(const FSRef* fromFile, AliasHandle alias, FSRef* target, Boolean* wasChanged) {
    // Flags of 0 select the search by path first.
    return FSResolveAliasWithMountFlags(fromFile, alias, target, wasChanged, 0);
}

OSErr FSResolveAliasWithMountFlags(const FSRef* fromFile, AliasHandle inAlias, FSRef* target,
                                   Boolean* wasChanged, unsigned long mountFlags) {
    if (!inAlias || !*inAlias || !target)
        return paramErr;
    if (wasChanged)
        *wasChanged = false;
    Handle handle = asHandle(inAlias);
    Size size = GetHandleSize(handle);
    AliasContents contents;
    OSErr status = ReadAliasRecord(reinterpret_cast<const UInt8*>(*handle),
                                   static_cast<size_t>(size), contents);
    if (status != noErr)
        return status;
    std::optional<std::string> aliasFilePath;
    status = pathOfOptionalRef(fromFile, aliasFilePath);
    if (status != noErr)
        return status;
    std::string canonicalPath;
    FSRefData found;
    status = ResolveAliasContents(contents, aliasFilePath, mountFlags, canonicalPath, found);
    if (status != noErr)
        return status;
    *target = MakeFSRef(found);
    bool changed = !recordStillNamesItem(contents, canonicalPath, found) &&
                   updateRecord(inAlias, contents, canonicalPath, aliasFilePath);
    if (wasChanged)
        *wasChanged = changed;
    return noErr;
}

Size GetAliasSize(AliasHandle alias) {
    if (!alias || !*alias)
        return 0;
    // The fixed part has to be present before its size field is read. The result is the size the
    // record states, which may be less than the handle's; a stated 600 in a 500-byte handle gives
    // 0.
    Size handleSize = GetHandleSize(asHandle(alias));
    if (handleSize < static_cast<Size>(AliasRecordFormat::kFixedPartSize))
        return 0;
    Size recordSize = BigEndian::Read16(reinterpret_cast<const UInt8*>(*alias) +
                                        AliasRecordFormat::kRecordSizeOffset);
    if (recordSize < static_cast<Size>(AliasRecordFormat::kFixedPartSize) ||
        recordSize > handleSize)
        return 0;
    return recordSize;
}
