/*
 * Chooses the icon and label of a file system item given by an FSRef. The reference is resolved to
 * a path and a kind, then the Finder flags decide whether a custom icon is tried before the icon
 * of the kind. The flags come from the caller's catalog information when it includes Finder
 * information, and are read from the item otherwise.
 */
#include "CustomIcon.h"
#include "KindIcons.h"
#include "RefPath.h"

#include "CarbonCore/MacErrors.h"

#include <cstring>

namespace {

// The Finder flags, which files and folders keep at the same place. Finder information that
// can't be read (a damaged sidecar) counts as none, so the item still gets its kind's icon.
UInt16 finderFlagsOf(const FSRef& ref, FSCatalogInfoBitmap whichInfo,
                     const FSCatalogInfo* catalogInfo) {
    // Declared outside the if because catalogInfo may point to it until the copy below.
    FSCatalogInfo read{};
    if (!(whichInfo & kFSCatInfoFinderInfo) || !catalogInfo) {
        if (FSGetCatalogInfo(&ref, kFSCatInfoFinderInfo, &read, nullptr, nullptr, nullptr) != noErr)
            return 0;
        catalogInfo = &read;
    }
    FileInfo info;
    std::memcpy(&info, catalogInfo->finderInfo, sizeof info);
    return info.finderFlags;
}

} // namespace

OSErr GetIconRefFromFileInfo(const FSRef* inRef, UniCharCount, const UniChar*,
                             FSCatalogInfoBitmap inWhichInfo, const FSCatalogInfo* inCatalogInfo,
                             IconServicesUsageFlags, IconRef* outIconRef, SInt16* outLabel) {
    if (!inRef || !outIconRef)
        return paramErr;
    *outIconRef = nullptr;
    std::string path;
    if (OSErr status = PathOfRef(*inRef, path); status != noErr)
        return status;
    FSCatalogInfo node{};
    OSErr status = FSGetCatalogInfo(inRef, kFSCatInfoNodeFlags | kFSCatInfoNodeID, &node, nullptr,
                                    nullptr, nullptr);
    if (status != noErr)
        return status;
    bool isFolder = node.nodeFlags & kFSNodeIsDirectoryMask;
    // A volume is recognised as a folder whose node ID is that of a root directory.
    ItemKind kind = !isFolder                  ? ItemKind::File
                    : node.nodeID == fsRtDirID ? ItemKind::Volume
                                               : ItemKind::Folder;

    UInt16 flags = finderFlagsOf(*inRef, inWhichInfo, inCatalogInfo);
    // The colour bits start at bit 1, so flags of 0x0006 give label 3.
    if (outLabel)
        *outLabel = static_cast<SInt16>((flags & kColor) >> 1);
    // A custom icon that can't be made is no error: the null falls through to the icon of the
    // kind.
    IconRef icon = (flags & kHasCustomIcon) ? NewCustomIconRef(path, isFolder) : nullptr;
    if (!icon)
        icon = NewKindIconRef(path, kind);
    if (!icon)
        return noSuchIconErr;
    *outIconRef = icon;
    return noErr;
}
