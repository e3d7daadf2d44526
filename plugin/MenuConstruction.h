// The commands the Finder shows for a contextual click: one submenu titled with the product
// word, or each command directly in the Finder's menu with the product word before its title,
// as the agent's ShowSubmenu setting says. Titles come from the plug-in's "Localizable" table.
#pragma once

#include "CommandAvailability.h"

#include "AE/AEDataModel.h"
#include "CoreFoundation/CFString.h"

// Appends the commands of the set, then Preferences, to the Finder's command list.
void TDMenu_AppendCommands(CommandAvailability available, AEDescList* commandList);

// Appends one command record: the localised title for titleKey (after the product word when
// prefix is set) and the command ID. The title is handed over to whoever reads the record. The
// status of the first step that failed; nothing is appended then.
OSErr TDMenu_AddCommand(CFStringRef titleKey, SInt32 commandID, Boolean prefix, AEDescList* target);

// Whether the commands go in a submenu: unless ShowSubmenu is stored as a number that is 0.
bool TDMenu_ShowsSubmenu();

// The string for key in the plug-in's "Localizable" table, or key itself; the caller releases
// it.
CFStringRef TDMenu_CopyLocalizedString(CFStringRef key);
