// finder menu ITEM...: what the plug-ins offer on a contextual click on these items, one menu
// made of every plug-in's commands in the order the plug-ins were loaded.
#include "ContextualClick.h"
#include "FinderCommands.h"
#include "MenuPrinting.h"
#include "MenuSession.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

int runMenuCommand(const CommandLine& line) {
    if (line.arguments.empty() && !line.background) {
        std::fputs("finder: menu needs at least one item\n", stderr);
        return kExitUsage;
    }
    std::unique_ptr<ContextualClick> click = ContextualClick::begin(line, line.arguments);
    if (!click)
        return kExitFailure;
    std::vector<ContextualMenuEntry> entries;
    for (OfferedMenu& menu : examineContext(click->host(), click->context()))
        std::move(menu.entries.begin(), menu.entries.end(), std::back_inserter(entries));
    if (line.json)
        printContextualMenuAsJson(entries, stdout);
    else
        printContextualMenu(entries, stdout);
    if (std::fflush(stdout) != 0) {
        std::perror("finder: cannot write the menu");
        return kExitFailure;
    }
    return kExitSuccess;
}
