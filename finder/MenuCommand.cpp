// finder menu ITEM...: what the plug-ins offer on a contextual click on these items.
#include "ContextualClick.h"
#include "FinderCommands.h"
#include "MenuPrinting.h"
#include "MenuSession.h"

#include <cstdio>

int runMenuCommand(const CommandLine& line) {
    if (line.arguments.empty() && !line.background) {
        std::fputs("finder: menu needs at least one item\n", stderr);
        return kExitUsage;
    }
    std::unique_ptr<ContextualClick> click = ContextualClick::begin(line, line.arguments);
    if (!click)
        return kExitFailure;
    for (const OfferedMenu& menu : examineContext(click->host(), click->context()))
        printContextualMenu(menu.entries, stdout);
    return kExitSuccess;
}
