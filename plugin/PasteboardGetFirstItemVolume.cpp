#include "SelectionAnalysis.h"

#include "TondraClipboard.h"

#include "CarbonCore/Aliases.h"
#include "CarbonCore/MacErrors.h"
#include "CarbonCore/MacMemory.h"
#include "HIServices/Pasteboard.h"

#include <cstring>

namespace {

// The data of the first flavor of the clipboard's first item: the alias record of the first
// cut item.
CFDataRef copyFirstItemData(PasteboardRef pasteboard) {
    ItemCount count = 0;
    PasteboardItemID item = nullptr;
    CFArrayRef flavors = nullptr;
    if (PasteboardGetItemCount(pasteboard, &count) != noErr || count < 1 ||
        PasteboardGetItemIdentifier(pasteboard, 1, &item) != noErr ||
        PasteboardCopyItemFlavors(pasteboard, item, &flavors) != noErr)
        return nullptr;
    CFDataRef data = nullptr;
    if (CFArrayGetCount(flavors) >= 1) {
        auto flavor = static_cast<CFStringRef>(CFArrayGetValueAtIndex(flavors, 0));
        if (PasteboardCopyItemFlavorData(pasteboard, item, flavor, &data) != noErr)
            data = nullptr;
    }
    CFRelease(flavors);
    return data;
}

FSVolumeRefNum volumeOfAliasData(CFDataRef data) {
    Size length = CFDataGetLength(data);
    if (length <= 0)
        return 0;
    Handle alias = NewHandle(length);
    if (!alias)
        return 0;
    HLock(alias);
    std::memcpy(*alias, CFDataGetBytePtr(data), static_cast<size_t>(length));
    HUnlock(alias);
    FSRef item = {};
    Boolean wasChanged = false;
    FSCatalogInfo info = {};
    FSVolumeRefNum volume = 0;
    if (FSResolveAliasWithMountFlags(nullptr, reinterpret_cast<AliasHandle>(alias), &item,
                                     &wasChanged, kResolveAliasTryFileIDFirst) == noErr &&
        FSGetCatalogInfo(&item, kFSCatInfoVolume, &info, nullptr, nullptr, nullptr) == noErr)
        volume = info.volume;
    DisposeHandle(alias);
    return volume;
}

} // namespace

FSVolumeRefNum Pasteboard_GetFirstItemVolume() {
    PasteboardRef pasteboard = nullptr;
    if (PasteboardCreate(kTondraPasteboardName, &pasteboard) != noErr)
        return 0;
    CFDataRef data = copyFirstItemData(pasteboard);
    CFRelease(pasteboard);
    if (!data)
        return 0;
    FSVolumeRefNum volume = volumeOfAliasData(data);
    CFRelease(data);
    return volume;
}
