/*
 * Reads the first clipboard item's alias data, resolves it to a file and asks for that file's
 * volume. Any failure gives 0, which Pasteboard_GetPasteAvailability takes as unknown and so
 * offers no secure paste.
 */
#include "SelectionAnalysis.h"

#include "TondraClipboard.h"

#include "CarbonCore/Aliases.h"
#include "CarbonCore/MacErrors.h"
#include "CarbonCore/MacMemory.h"
#include "HIServices/Pasteboard.h"

namespace {

FSVolumeRefNum volumeOfAliasData(const std::vector<UInt8>& data) {
    Handle alias = nullptr;
    // An alias record must live in a handle, so the bytes are copied into a new one, disposed
    // below whether or not it resolves.
    if (data.empty() || PtrToHand(data.data(), &alias, static_cast<long>(data.size())) != noErr)
        return 0;
    FSRef item = {};
    Boolean wasChanged = false;
    FSCatalogInfo info = {};
    FSVolumeRefNum volume = 0;
    // The volume is read only after the alias has resolved, because item is not filled before.
    if (FSResolveAliasWithMountFlags(nullptr, reinterpret_cast<AliasHandle>(alias), &item,
                                     &wasChanged, kResolveAliasTryFileIDFirst) == noErr &&
        FSGetCatalogInfo(&item, kFSCatInfoVolume, &info, nullptr, nullptr, nullptr) == noErr)
        volume = info.volume;
    DisposeHandle(alias);
    return volume;
}

} // namespace

// The first flavor of the clipboard's first item is the alias record of the first cut item.
FSVolumeRefNum Pasteboard_GetFirstItemVolume() {
    PasteboardRef pasteboard = nullptr;
    if (PasteboardCreate(kTondraPasteboardName, &pasteboard) != noErr)
        return 0;
    std::vector<UInt8> data;
    bool read = Pasteboard_CopyFirstFlavorData(pasteboard, 1, data);
    CFRelease(pasteboard);
    return read ? volumeOfAliasData(data) : 0;
}
