// One contextual click as the host runs it: every plug-in examines the context and fills a
// command list of its own; the chosen command goes back to the plug-in that offered it.
#pragma once

#include "ContextualMenuEntries.h"
#include "PlugInHost.h"

#include <optional>
#include <string_view>
#include <vector>

struct OfferedMenu {
    ContextualMenuPlugIn* plugIn;
    std::vector<ContextualMenuEntry> entries;
};

struct OfferedCommand {
    ContextualMenuPlugIn* plugIn;
    SInt32 commandID;
};

// The menus of the plug-ins that examined the context successfully; a failure is reported on
// standard error (the titles it handed over are released all the same).
std::vector<OfferedMenu> examineContext(const PlugInHost& host, const AEDesc* context);

// The first offered command whose ID (in decimal) or title is name. A title also matches
// without the product word that every command of a flat menu starts with ("Tondra Copy To"
// answers to "Copy To").
std::optional<OfferedCommand> findOfferedCommand(const std::vector<OfferedMenu>& menus,
                                                 std::string_view name);
