/*
 * Opens the private pasteboard by name and walks from its first item to that item's first flavor,
 * which decides the answer. An empty pasteboard, an item without flavors or a failed call gives
 * false.
 */
#include "CoreFoundation/CFCppSupport.h"
#include "HIServices/Pasteboard.h"
#include "LaunchServices/UTType.h"
#include "TondraClipboard.h"

Boolean Pasteboard_ContentsWereCut() {
    PasteboardRef opened = nullptr;
    if (PasteboardCreate(kTondraPasteboardName, &opened) != noErr)
        return false;
    CFRef<PasteboardRef> pasteboard(opened);
    ItemCount count = 0;
    if (PasteboardGetItemCount(pasteboard.get(), &count) != noErr || count == 0)
        return false;
    // Every item of one write carries the same flavor, so the first speaks for all.
    PasteboardItemID first = nullptr;
    if (PasteboardGetItemIdentifier(pasteboard.get(), 1, &first) != noErr)
        return false;
    CFArrayRef copiedFlavors = nullptr;
    if (PasteboardCopyItemFlavors(pasteboard.get(), first, &copiedFlavors) != noErr)
        return false;
    CFRef<CFArrayRef> flavors(copiedFlavors);
    if (CFArrayGetCount(flavors.get()) == 0)
        return false;
    auto firstFlavor = static_cast<CFStringRef>(CFArrayGetValueAtIndex(flavors.get(), 0));
    // A type conforms to itself, so the cut flavor passes; the flavor string belongs to the array,
    // which must outlive this call.
    return UTTypeConformsTo(firstFlavor, kTondraCutFlavor);
}
