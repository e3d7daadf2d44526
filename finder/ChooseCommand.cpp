// finder choose COMMAND ITEM...: a contextual click on the items, then the command picked.
#include "ContextualClick.h"
#include "FinderCommands.h"
#include "MenuSession.h"

#include <cstdio>

int runChooseCommand(const CommandLine& line) {
    if (line.arguments.empty() || (line.arguments.size() == 1 && !line.background)) {
        std::fputs("finder: choose needs the command to pick and at least one item\n", stderr);
        return kExitUsage;
    }
    const std::string& name = line.arguments.front();
    std::vector<std::string> items(line.arguments.begin() + 1, line.arguments.end());
    std::unique_ptr<ContextualClick> click = ContextualClick::begin(line, items);
    if (!click)
        return kExitFailure;
    std::vector<OfferedMenu> menus = examineContext(click->host(), click->context());
    std::optional<OfferedCommand> command = findOfferedCommand(menus, name);
    if (!command) {
        std::fprintf(stderr, "finder: no plug-in offers \"%s\" for these items\n", name.c_str());
        return kExitFailure;
    }
    command->plugIn->handleSelection(click->context(), command->commandID);
    command->plugIn->postMenuCleanup();
    return kExitSuccess;
}
