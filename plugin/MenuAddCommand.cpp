/*
 * Builds one command record, a title and an ID, and appends it to the target list. Ownership of
 * the title is the delicate part: it stays here until the append succeeds, then passes on.
 */
#include "MenuConstruction.h"

#include "CarbonCore/MacErrors.h"
#include "HIToolbox/ContextualMenuPlugins.h"

namespace {

// Returns an owned string on both paths. With untranslated keys, "Cut" gives "Cut", or "Tondra
// Cut" with prefix set.
CFStringRef copyTitle(CFStringRef titleKey, Boolean prefix) {
    CFStringRef title = TDMenu_CopyLocalizedString(titleKey);
    if (!prefix)
        return title;
    CFStringRef productWord = TDMenu_CopyLocalizedString(CFSTR("Tondra"));
    CFStringRef prefixed =
        CFStringCreateWithFormat(nullptr, nullptr, CFSTR("%@ %@"), productWord, title);
    CFRelease(productWord);
    CFRelease(title);
    return prefixed;
}

// The record stores the CFStringRef's own bytes, a bare pointer without a retain, so the string
// must outlive the record.
OSErr fillCommand(AERecord* record, CFStringRef title, SInt32 commandID) {
    if (OSErr status = AEPutParamPtr(record, keyAEName, typeCFStringRef, &title, sizeof title);
        status != noErr)
        return status;
    return AEPutParamPtr(record, keyContextualMenuCommandID, typeSInt32, &commandID,
                         sizeof commandID);
}

} // namespace

OSErr TDMenu_AddCommand(CFStringRef titleKey, SInt32 commandID, Boolean prefix,
                        AEDescList* target) {
    AERecord record = {typeNull, nullptr};
    if (OSErr status = AECreateList(nullptr, 0, true, &record); status != noErr)
        return status;
    CFStringRef title = copyTitle(titleKey, prefix);
    if (!title) {
        AEDisposeDesc(&record);
        return memFullErr;
    }
    OSErr status = fillCommand(&record, title, commandID);
    // Index 0 appends. The list takes a copy, so the local record can be disposed either way.
    if (status == noErr)
        status = AEPutDesc(target, 0, &record);
    AEDisposeDesc(&record);
    // The title belongs to the Finder once the record is in its list; otherwise to nobody.
    if (status != noErr)
        CFRelease(title);
    return status;
}
