// Launch Services item information for file references and file URLs.
#include "LaunchServices/LSInfo.h"

#include "BundleRules.h"
#include "ItemKind.h"

#include "CarbonCore/MacErrors.h"
#include "CoreFoundation/CFCppSupport.h"

#include <climits>
#include <vector>

namespace {

// The basic flags are worked out whatever was asked, since the application-type flags derive from
// them. Asking for kLSRequestAppTypeFlags alone on an application gives kLSItemInfoIsNativeApp
// without kLSItemInfoIsApplication.
LSItemInfoFlags requestedFlags(const ItemFacts& facts, LSRequestedInfo whichInfo) {
    bool allFlags = whichInfo & kLSRequestAllFlags;
    LSItemInfoFlags basic = BasicItemFlags(facts);
    LSItemInfoFlags flags = 0;
    if (allFlags || (whichInfo & kLSRequestBasicFlagsOnly))
        flags |= basic;
    if (allFlags || (whichInfo & kLSRequestAppTypeFlags))
        flags |= AppTypeItemFlags(basic);
    // This system keeps no record of hidden extensions: kLSItemInfoExtensionIsHidden, the only
    // flag of kLSRequestExtensionFlagsOnly, is never set.
    return flags;
}

// Sets only the fields asked for besides flags; the others keep the zeroes the public functions
// put there beforehand.
void fillItemInfo(const ItemFacts& facts, LSRequestedInfo whichInfo, LSItemInfoRecord& record) {
    record.flags = requestedFlags(facts, whichInfo);
    if (whichInfo & kLSRequestTypeCreator) {
        // The basic flags are computed afresh because record.flags holds only what the caller
        // requested. Without the package bit, a bundle would be read as a file and get its Finder
        // codes.
        TypeAndCreator codes = ItemTypeAndCreator(facts, BasicItemFlags(facts));
        record.filetype = codes.type;
        record.creator = codes.creator;
    }
    std::string_view extension = ExtensionOfName(facts.name);
    // The record receives a newly created string, which its holder must release. With no extension
    // the field stays null.
    if ((whichInfo & kLSRequestExtension) && !extension.empty())
        record.extension = CFStringCreateWithStdString(extension);
}

OSStatus copyItemInfoForPath(const std::string& path, const FSRef* ref, LSRequestedInfo whichInfo,
                             LSItemInfoRecord* outItemInfo) {
    ItemFacts facts;
    OSStatus status = GatherItemFacts(path, ref, facts);
    if (status != noErr)
        return status;
    fillItemInfo(facts, whichInfo, *outItemInfo);
    return noErr;
}

// A path without trailing slashes, which would make the system follow a final symbolic link.
std::string withoutTrailingSlashes(std::string path) {
    // The size test keeps the root folder: "/" stays "/", while "/tmp/link//" becomes "/tmp/link".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

// The record is cleared once the arguments are accepted, so a later failure leaves it blank rather
// than stale. An extension still held from an earlier call is not released here. The reference is
// passed along with its path to spare a second look-up.
OSStatus LSCopyItemInfoForRef(const FSRef* inItemRef, LSRequestedInfo inWhichInfo,
                              LSItemInfoRecord* outItemInfo) {
    if (!inItemRef || !outItemInfo)
        return paramErr;
    *outItemInfo = LSItemInfoRecord{};
    std::vector<UInt8> path(PATH_MAX);
    OSStatus status = FSRefMakePath(inItemRef, path.data(), static_cast<UInt32>(path.size()));
    if (status != noErr)
        return status;
    return copyItemInfoForPath(reinterpret_cast<const char*>(path.data()), inItemRef, inWhichInfo,
                               outItemInfo);
}

OSStatus LSCopyItemInfoForURL(CFURLRef inURL, LSRequestedInfo inWhichInfo,
                              LSItemInfoRecord* outItemInfo) {
    if (!inURL || !outItemInfo)
        return paramErr;
    *outItemInfo = LSItemInfoRecord{};
    std::vector<UInt8> path(PATH_MAX);
    // The true argument resolves a relative URL against its base, giving the absolute path
    // GatherItemFacts expects.
    if (!CFURLGetFileSystemRepresentation(inURL, true, path.data(),
                                          static_cast<CFIndex>(path.size())))
        return kLSDataUnavailableErr;
    // URLs of folders usually end in a slash, which would also leave the item without a name or
    // extension.
    std::string posixPath = withoutTrailingSlashes(reinterpret_cast<const char*>(path.data()));
    return copyItemInfoForPath(posixPath, nullptr, inWhichInfo, outItemInfo);
}
