/*
 * Filters a fixed command table by the availability set and appends what passes, either straight
 * to the Finder's list or to a temporary list that is then wrapped in a submenu record. The
 * preferences are synchronised before the submenu setting is read, and the temporary list is
 * complete before it is wrapped.
 */
#include "MenuConstruction.h"

#include "TondraCommands.h"
#include "TondraMessages.h"

#include "CarbonCore/MacErrors.h"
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

void appendSubmenu(const AEDescList& commands, AEDescList* commandList) {
    AERecord submenu = {typeNull, nullptr};
    if (AECreateList(nullptr, 0, true, &submenu) != noErr)
        return;
    CFStringRef productWord = TDMenu_CopyLocalizedString(CFSTR("Tondra"));
    AEPutParamPtr(&submenu, keyAEName, typeCFStringRef, &productWord, sizeof productWord);
    // The record takes a copy of the list as it is now, so the commands must already be in it.
    AEPutParamDesc(&submenu, keyContextualMenuSubmenu, &commands);
    AEPutDesc(commandList, 0, &submenu);
    AEDisposeDesc(&submenu);
}

} // namespace

void TDMenu_AppendCommands(CommandAvailability available, AEDescList* commandList) {
    // The agent may change the setting at any time; reading what is stored now lets the very
    // next click show the change.
    CFPreferencesAppSynchronize(CFSTR(kTondraAgentBundleIDName));
    bool submenu = TDMenu_ShowsSubmenu();
    AEDescList submenuCommands = {typeNull, nullptr};
    // Without the temporary list nothing is appended, not even Preferences.
    if (submenu && AECreateList(nullptr, 0, false, &submenuCommands) != noErr)
        return;
    AEDescList* target = submenu ? &submenuCommands : commandList;
    for (const MenuCommand& command : kCommands) {
        // With only kAvailPaste set, Paste passes and Paste Securely, which needs two bits, does
        // not. Preferences requires 0 and so passes for every set. A command that cannot be added
        // is skipped and the loop goes on.
        if ((available & command.required) == command.required)
            TDMenu_AddCommand(command.titleKey, command.commandID, !submenu, target);
    }
    if (!submenu)
        return;
    appendSubmenu(submenuCommands, commandList);
    AEDisposeDesc(&submenuCommands);
}
