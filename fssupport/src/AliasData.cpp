/*
 * Converts both ways through an FSRef and a temporary record handle: bytes are copied into a
 * handle, resolved and turned into a path, while a path becomes a URL, a reference and a new
 * record whose bytes are copied out. The first step that fails ends the call with nothing, and no
 * handle outlives its call.
 */
#include "fssupport/AliasData.h"

#include "FileURLBridge.h"
#include "fssupport/NSData_Handle.h"

#include "CarbonCore/Aliases.h"
#include "CarbonCore/MacMemory.h"
#include "Cocoa/NSPathUtilities.h"
#include "Support/UTF.h"

#include <climits>
#include <vector>

namespace {

std::optional<FSRef> resolve(const NSData& aliasData, UInt32 mountFlags) {
    Handle record = NSData_Handle::asHandle(aliasData);
    if (!record)
        return std::nullopt;
    FSRef target = {};
    Boolean wasChanged = false;
    OSErr status = FSResolveAliasWithMountFlags(nullptr, reinterpret_cast<AliasHandle>(record),
                                                &target, &wasChanged, mountFlags);
    // Freed before the status is looked at, so failure leaks nothing; an updated record is dropped
    // with it, which is why wasChanged goes unread.
    DisposeHandle(record);
    if (status != noErr)
        return std::nullopt;
    return target;
}

// Straight from the File Manager: a file URL in between would ask for the item's kind only to
// drop the slash it gives a folder. A path that is not UTF-8 cannot be told as a string.
std::optional<NSString> pathOfFSRef(const FSRef& item) {
    std::vector<UInt8> path(PATH_MAX * 4);
    if (FSRefMakePath(&item, path.data(), static_cast<UInt32>(path.size())) != noErr)
        return std::nullopt;
    // Refusing malformed bytes matters: replacement characters would give a path naming some other
    // item or none.
    std::optional<std::u16string> text = Support::utf16FromUTF8(
        reinterpret_cast<const char*>(path.data()), Support::MalformedText::Refuse);
    if (!text)
        return std::nullopt;
    return QString::fromStdU16String(*text);
}

} // namespace

std::optional<NSString> aliasInDataToPath(const NSData& aliasData) {
    return aliasInDataToPathFlags(aliasData, 0);
}

std::optional<NSString> aliasInDataToPathFlags(const NSData& aliasData, UInt32 mountFlags) {
    std::optional<FSRef> target = resolve(aliasData, mountFlags);
    if (!target)
        return std::nullopt;
    return pathOfFSRef(*target);
}

std::optional<NSData> pathToAliasInData(const NSString& path) {
    CFRef<CFURLRef> url = CFURLFromNSURL(fileURLWithPath(stringByExpandingTildeInPath(path)));
    if (!url)
        return std::nullopt;
    FSRef target = {};
    // A missing item is caught here, since building the URL does not require one to exist.
    if (!CFURLGetFSRef(url.get(), &target))
        return std::nullopt;
    AliasHandle record = nullptr;
    if (FSNewAlias(nullptr, &target, &record) != noErr)
        return std::nullopt;
    std::optional<NSData> data = NSData_Handle::dataWithHandle(reinterpret_cast<Handle>(record));
    // The data holds its own copy of the bytes, so the record can go even when that copy failed.
    DisposeHandle(reinterpret_cast<Handle>(record));
    return data;
}
