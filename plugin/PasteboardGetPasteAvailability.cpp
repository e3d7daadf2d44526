#include "SelectionAnalysis.h"

#include "TondraClipboard.h"

#include "CarbonCore/MacErrors.h"
#include "HIServices/Pasteboard.h"

#include <cstdio>

namespace {

// The clipboard's item count, or nothing (with a diagnostic line) when it cannot be opened.
bool clipboardHasItems() {
    PasteboardRef pasteboard = nullptr;
    if (OSStatus status = PasteboardCreate(kTondraPasteboardName, &pasteboard); status != noErr) {
        std::printf("PasteboardCreate: %d\n", static_cast<int>(status));
        return false;
    }
    ItemCount count = 0;
    PasteboardGetItemCount(pasteboard, &count);
    CFRelease(pasteboard);
    return count > 0;
}

} // namespace

CommandAvailability Pasteboard_GetPasteAvailability(const AEDesc* context) {
    if (!clipboardHasItems())
        return 0;
    // Copied items can be pasted as aliases, and so can cut items that cannot be erased
    // securely; cut items otherwise move, or move securely to another volume.
    if (!Pasteboard_ContentsWereCut() || !SecureRemovalTool_Exists())
        return kAvailPaste | kAvailPasteAlias;
    FSVolumeRefNum source = Pasteboard_GetFirstItemVolume();
    FSVolumeRefNum destination = Context_GetTargetVolume(context);
    if (source != 0 && destination != 0 && source != destination)
        return kAvailPaste | kAvailPasteSecurely;
    return kAvailPaste;
}
