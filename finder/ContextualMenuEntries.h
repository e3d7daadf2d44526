// The commands and submenus a plug-in appended to the host's command list, read back as plain
// values. Reading takes over the title strings the records carry: the host owns them.
#pragma once

#include "AE/AEDataModel.h"

#include <optional>
#include <string>
#include <vector>

struct ContextualMenuEntry {
    std::string title;
    // A command has an ID; a submenu has entries instead.
    std::optional<SInt32> commandID;
    std::vector<ContextualMenuEntry> submenu;
};

// Reads every record of the list, releasing each title string once. Records that are neither a
// command nor a submenu are reported on standard error and left out.
std::vector<ContextualMenuEntry> takeContextualMenuEntries(const AEDescList* commandList);
