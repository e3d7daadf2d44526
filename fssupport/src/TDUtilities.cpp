/*
 * Turns paths and URLs into FSRefs and an FSRef back into a URL, and reads or changes an item's
 * Finder information. Failure comes back as NO or an empty optional, without the underlying
 * status. Reading and writing the Finder information start alike: the URL becomes an FSRef,
 * through which the catalog record is fetched. A write then edits that record and stores it
 * through the same FSRef.
 */
#include "fssupport/TDUtilities.h"

#include "FileURLBridge.h"

#include "Cocoa/NSPathUtilities.h"

#include <cstring>

namespace TDUtilities {

namespace {

// The item's Finder information as the File Manager gives it, with the record it came in, so
// that a write hands back everything it did not mean to change.
bool readFinderInfo(const NSURL& url, FSRef& ref, FSCatalogInfo& catalogInfo, FileInfo& info) {
    if (!getFSRef(url, &ref))
        return false;
    catalogInfo = {};
    if (FSGetCatalogInfo(&ref, kFSCatInfoFinderInfo, &catalogInfo, nullptr, nullptr, nullptr) !=
        noErr)
        return false;
    // The catalog record holds the Finder information as raw bytes, so the fields are copied out
    // into a FileInfo rather than reached by a cast.
    std::memcpy(&info, catalogInfo.finderInfo, sizeof info);
    return true;
}

} // namespace

BOOL getFSRef(const NSString& path, FSRef* ref) {
    QByteArray bytes = fileSystemRepresentation(path);
    return FSPathMakeRef(reinterpret_cast<const UInt8*>(bytes.constData()), ref, nullptr) == noErr;
}

BOOL getItemFSRef(const NSString& path, FSRef* ref) {
    QByteArray bytes = fileSystemRepresentation(path);
    // A symbolic link at the end of the path gives the link itself, where getFSRef follows it to
    // its target.
    return FSPathMakeRefWithOptions(reinterpret_cast<const UInt8*>(bytes.constData()),
                                    kFSPathMakeRefDoNotFollowLeafSymlink, ref, nullptr) == noErr;
}

BOOL getPascalString(const NSString& string, StringPtr buffer, SInt16 length) {
    CFRef<CFStringRef> cfString = CFStringFromNSString(string);
    return cfString &&
           CFStringGetPascalString(cfString.get(), buffer, length, kCFStringEncodingMacRomanLatin1);
}

std::optional<NSURL> URLWithFSRef(const FSRef* ref) {
    if (!ref)
        return std::nullopt;
    CFRef<CFURLRef> url(CFURLCreateFromFSRef(nullptr, ref));
    return NSURLFromCFURL(url.get());
}

BOOL getFSRef(const NSURL& url, FSRef* ref) {
    CFRef<CFURLRef> cfURL = CFURLFromNSURL(url);
    return cfURL && CFURLGetFSRef(cfURL.get(), ref);
}

BOOL finderInfoFlags(const NSURL& url, UInt16* flags, OSType* type, OSType* creator) {
    FSRef ref = {};
    FSCatalogInfo catalogInfo;
    FileInfo info;
    if (!readFinderInfo(url, ref, catalogInfo, info))
        return NO;
    if (flags)
        *flags = info.finderFlags;
    if (type)
        *type = info.fileType;
    if (creator)
        *creator = info.fileCreator;
    return YES;
}

BOOL setFinderInfoFlags(const NSURL& url, UInt16 flags, UInt16 mask, OSType type, OSType creator) {
    FSRef ref = {};
    FSCatalogInfo catalogInfo;
    FileInfo info;
    if (!readFinderInfo(url, ref, catalogInfo, info))
        return NO;
    // Bits set in mask come from flags and the rest stay: old 0x4108 with flags 0x0006 and mask
    // 0x000E gives 0x4106. Type and creator have no mask and are overwritten each time, so a
    // caller that wants to keep them must pass the current ones.
    info.finderFlags = static_cast<UInt16>((flags & mask) | (info.finderFlags & ~mask));
    info.fileType = type;
    info.fileCreator = creator;
    std::memcpy(catalogInfo.finderInfo, &info, sizeof info);
    return FSSetCatalogInfo(&ref, kFSCatInfoFinderInfo, &catalogInfo) == noErr;
}

} // namespace TDUtilities
