/*
 * Reads the private pasteboard item by item, taking the bytes of each item's first flavor, and can
 * then empty it if the contents were cut.
 */
#include "CoreFoundation/CFCppSupport.h"
#include "HIServices/Pasteboard.h"
#include "TondraClipboard.h"

Boolean Pasteboard_CopyFirstFlavorData(PasteboardRef pasteboard, CFIndex index,
                                       std::vector<UInt8>& bytes) {
    PasteboardItemID item = nullptr;
    if (PasteboardGetItemIdentifier(pasteboard, index, &item) != noErr)
        return false;
    CFArrayRef copiedFlavors = nullptr;
    if (PasteboardCopyItemFlavors(pasteboard, item, &copiedFlavors) != noErr)
        return false;
    CFRef<CFArrayRef> flavors(copiedFlavors);
    if (CFArrayGetCount(flavors.get()) == 0)
        return false;
    auto firstFlavor = static_cast<CFStringRef>(CFArrayGetValueAtIndex(flavors.get(), 0));
    CFDataRef copiedData = nullptr;
    if (PasteboardCopyItemFlavorData(pasteboard, item, firstFlavor, &copiedData) != noErr ||
        !copiedData)
        return false;
    CFRef<CFDataRef> data(copiedData);
    const UInt8* start = CFDataGetBytePtr(data.get());
    // The bytes are copied out because the data object is released on return.
    bytes.assign(start, start + CFDataGetLength(data.get()));
    return true;
}

std::vector<std::vector<UInt8>> Pasteboard_GetFiles(Boolean clear) {
    std::vector<std::vector<UInt8>> files;
    PasteboardRef opened = nullptr;
    if (PasteboardCreate(kTondraPasteboardName, &opened) != noErr)
        return files;
    CFRef<PasteboardRef> pasteboard(opened);
    ItemCount count = 0;
    // A failed count is treated as zero items, so the loop is skipped.
    if (PasteboardGetItemCount(pasteboard.get(), &count) != noErr)
        count = 0;
    files.reserve(count);
    for (CFIndex index = 1; index <= static_cast<CFIndex>(count); ++index) {
        std::vector<UInt8> bytes;
        // An unreadable item is skipped, so positions can shift: if the second of three fails, the
        // third item's bytes land at position 1 of the result.
        if (Pasteboard_CopyFirstFlavorData(pasteboard.get(), index, bytes))
            files.push_back(std::move(bytes));
    }
    // This must follow the loop, since both the cut test and the reads need the items still there.
    if (clear && Pasteboard_ContentsWereCut())
        PasteboardClear(pasteboard.get());
    return files;
}
