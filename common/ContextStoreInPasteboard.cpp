/*
 * Turns the file references of a list context into alias records and puts their bytes on the
 * private pasteboard, one item per reference, under a single flavor picked from the command. The
 * objects are counted before the pasteboard is opened, so a context without any returns before the
 * clear.
 */
#include "CarbonCore/Aliases.h"
#include "CarbonCore/MacMemory.h"
#include "HIServices/Pasteboard.h"
#include "TondraClipboard.h"
#include "TondraCommands.h"

#include <cstdint>

namespace {

// The number of objects in the context; only a list has any.
long countContextItems(const AEDesc* context) {
    long count = 0;
    // The type is tested first, so a descriptor of one lone object counts as 0, as does a failed
    // count.
    if (!context || context->descriptorType != typeAEList || AECountItems(context, &count) != noErr)
        return 0;
    return count;
}

// The list index doubles as the item identifier: of three objects whose second is no file, items 1
// and 3 are put.
void putItemAsAlias(PasteboardRef pasteboard, const AEDesc* context, long index,
                    CFStringRef flavor) {
    FSRef ref{};
    if (AEGetNthPtr(context, index, typeFSRef, nullptr, nullptr, &ref, sizeof ref, nullptr) !=
        noErr)
        return;
    AliasHandle alias = nullptr;
    if (FSNewAlias(nullptr, &ref, &alias) != noErr || !alias)
        return;
    auto aliasHandle = reinterpret_cast<Handle>(alias);
    // The data object takes its own copy of the record, so the handle can be disposed of below.
    CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(*aliasHandle),
                                  GetHandleSize(aliasHandle));
    // A put that fails only leaves this item out.
    PasteboardPutItemFlavor(pasteboard,
                            reinterpret_cast<PasteboardItemID>(static_cast<std::intptr_t>(index)),
                            flavor, data, kPasteboardFlavorNoFlags);
    CFRelease(data);
    DisposeHandle(aliasHandle);
}

} // namespace

void Context_StoreInPasteboard(const AEDesc* context, SInt32 commandID) {
    CFStringRef flavor = commandID == kTondraCmdCut ? kTondraCutFlavor : kTondraCopyFlavor;
    long count = countContextItems(context);
    if (count <= 0)
        return;
    PasteboardRef pasteboard = nullptr;
    if (PasteboardCreate(kTondraPasteboardName, &pasteboard) != noErr)
        return;
    // The previous contents go before any item is converted, even if none converts.
    PasteboardClear(pasteboard);
    for (long index = 1; index <= count; ++index)
        putItemAsAlias(pasteboard, context, index, flavor);
    CFRelease(pasteboard);
}
