/*
 * Turns an availability set into menu records. TDMenu_AppendCommands reads the submenu setting
 * once, and that choice fixes both the list the commands go to and whether their titles carry the
 * product word. Each passing table row becomes a record through TDMenu_AddCommand, with its title
 * looked up in the plug-in's own bundle. In submenu mode the finished list is wrapped in one more
 * record at the end.
 */
#include "MenuConstruction.h"

#include "TondraCommands.h"
#include "TondraMessages.h"

#include "CarbonCore/MacErrors.h"
#include "CoreFoundation/CFBundle.h"
#include "CoreFoundation/CFNumber.h"
#include "CoreFoundation/CFPreferences.h"
#include "HIToolbox/ContextualMenuPlugins.h"

namespace {

struct MenuCommand {
    CFStringRef titleKey;
    SInt32 commandID;
    CommandAvailability required; // every bit must be in the set
};

// In the order the Finder shows them.
const MenuCommand kCommands[] = {
    {CFSTR("Cut"), kTondraCmdCut, kAvailCut},
    {CFSTR("Copy"), kTondraCmdCopy, kAvailCopy},
    {CFSTR("Paste"), kTondraCmdPaste, kAvailPaste},
    {CFSTR("Paste Securely"), kTondraCmdPasteSecurely, kAvailPaste | kAvailPasteSecurely},
    {CFSTR("Paste Alias"), kTondraCmdPasteAlias, kAvailPasteAlias},
    {CFSTR("Move To"), kTondraCmdMoveTo, kAvailCut},
    {CFSTR("Copy To"), kTondraCmdCopyTo, kAvailCopy},
    {CFSTR("Preferences"), kTondraCmdPreferences, 0},
};

// Wraps the finished command list in a record titled with the product word. If the record cannot
// be created, the menu gets no commands.
void appendSubmenu(const AEDescList& commands, AEDescList* commandList) {
    AERecord submenu = {typeNull, nullptr};
    if (AECreateList(nullptr, 0, true, &submenu) != noErr)
        return;
    CFStringRef productWord = TDMenu_CopyLocalizedString(CFSTR("Tondra"));
    AEPutParamPtr(&submenu, keyAEName, typeCFStringRef, &productWord, sizeof productWord);
    // Copies the list into the record, which is why the caller still disposes its own.
    AEPutParamDesc(&submenu, keyContextualMenuSubmenu, &commands);
    AEPutDesc(commandList, 0, &submenu);
    AEDisposeDesc(&submenu);
}

// The caller owns the result. When a prefix is wanted, both parts are released once the joined
// string exists.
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

// Only the pointer is stored for the title, with no retain; the string has to stay alive as long
// as a reader may use the record.
OSErr fillCommand(AERecord* record, CFStringRef title, SInt32 commandID) {
    if (OSErr status = AEPutParamPtr(record, keyAEName, typeCFStringRef, &title, sizeof title);
        status != noErr)
        return status;
    return AEPutParamPtr(record, keyContextualMenuCommandID, typeSInt32, &commandID,
                         sizeof commandID);
}

} // namespace

void TDMenu_AppendCommands(CommandAvailability available, AEDescList* commandList) {
    // The agent may change the setting at any time; reading what is stored now lets the very
    // next click show the change.
    CFPreferencesAppSynchronize(CFSTR(kTondraAgentBundleIDName));
    bool submenu = TDMenu_ShowsSubmenu();
    AEDescList submenuCommands = {typeNull, nullptr};
    if (submenu && AECreateList(nullptr, 0, false, &submenuCommands) != noErr)
        return;
    // Commands in the Finder's own menu get the product word as prefix, since no submenu title
    // tells whose they are; hence !submenu below.
    AEDescList* target = submenu ? &submenuCommands : commandList;
    for (const MenuCommand& command : kCommands) {
        // All required bits must be present: kAvailPaste alone admits Paste but not Paste
        // Securely. A requirement of 0 is met by any set.
        if ((available & command.required) == command.required)
            TDMenu_AddCommand(command.titleKey, command.commandID, !submenu, target);
    }
    if (!submenu)
        return;
    appendSubmenu(submenuCommands, commandList);
    AEDisposeDesc(&submenuCommands);
}

OSErr TDMenu_AddCommand(CFStringRef titleKey, SInt32 commandID, Boolean prefix,
                        AEDescList* target) {
    AERecord record = {typeNull, nullptr};
    if (OSErr status = AECreateList(nullptr, 0, true, &record); status != noErr)
        return status;
    CFStringRef title = copyTitle(titleKey, prefix);
    // A missing title is reported as lack of memory, and the still empty record is disposed first.
    if (!title) {
        AEDisposeDesc(&record);
        return memFullErr;
    }
    OSErr status = fillCommand(&record, title, commandID);
    // Appends only a complete record, so a failure in either field leaves the target list
    // unchanged.
    if (status == noErr)
        status = AEPutDesc(target, 0, &record);
    AEDisposeDesc(&record);
    // The title belongs to the Finder once the record is in its list; otherwise to nobody.
    if (status != noErr)
        CFRelease(title);
    return status;
}

bool TDMenu_ShowsSubmenu() {
    CFPropertyListRef value =
        CFPreferencesCopyValue(CFSTR("ShowSubmenu"), CFSTR(kTondraAgentBundleIDName),
                               kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
    if (!value)
        return true;
    bool submenu = true;
    // The type is checked before the cast. A value of another type, a string or a Boolean for
    // instance, leaves the submenu on.
    if (CFGetTypeID(value) == CFNumberGetTypeID()) {
        int number = 0;
        CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberIntType, &number);
        submenu = number != 0;
    }
    CFRelease(value);
    return submenu;
}

CFStringRef TDMenu_CopyLocalizedString(CFStringRef key) {
    // The plug-in runs inside a host, whose main bundle is not the plug-in's, so the bundle is
    // found by identifier. The reference is borrowed and is not released.
    CFBundleRef plugIn = CFBundleGetBundleWithIdentifier(CFSTR("com.zindor.TondraCM"));
    // The retain lets callers release the result whichever path produced it.
    if (!plugIn)
        return static_cast<CFStringRef>(CFRetain(key));
    return CFBundleCopyLocalizedString(plugIn, key, key, CFSTR("Localizable"));
}
