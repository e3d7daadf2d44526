/*
 * Keeps the commands in one constant table, which finderCommands exposes as a view valid for the
 * whole run and findFinderCommand searches by exact name, giving null when nothing matches.
 */
#include "FinderCommands.h"

namespace {

// The trailing true on menu sets hasJsonForm; the other rows keep its default of false.
const FinderCommand kCommands[] = {
    {"plugins", "", "list the loaded plug-in bundles and their identifiers", runPlugInsCommand},
    {"menu", "ITEM...", "show the commands the plug-ins offer for these items", runMenuCommand,
     true},
    {"choose", "COMMAND ITEM...", "pick an offered command (by ID or title) for these items",
     runChooseCommand},
    {"serve", "", "answer Apple Events as the Finder until stopped", runServeCommand},
    {"window", "[FOLDER...]", "show windows on the folders (or the --window folder) until closed",
     runWindowCommand},
};

} // namespace

std::span<const FinderCommand> finderCommands() {
    return kCommands;
}

const FinderCommand* findFinderCommand(std::string_view name) {
    for (const FinderCommand& command : kCommands)
        if (name == command.name)
            return &command;
    return nullptr;
}
