// finder menu ITEM...: what the plug-ins offer on a contextual click on these items.
#include "ContextualMenuEntries.h"
#include "FinderCommands.h"
#include "MenuContext.h"
#include "MenuPrinting.h"
#include "PlugInFolders.h"
#include "PlugInHost.h"

#include <cstdio>

int runMenuCommand(const CommandLine& line) {
    if (line.arguments.empty()) {
        std::fputs("finder: menu needs at least one item\n", stderr);
        return kExitUsage;
    }
    OwnedDesc context;
    MenuContextResult made = makeMenuContext(line.arguments, context);
    if (made.status != noErr) {
        std::fprintf(stderr, "finder: cannot refer to %s (%d)\n", made.failedPath.c_str(),
                     static_cast<int>(made.status));
        return kExitFailure;
    }

    PlugInHost host = PlugInHost::loadFrom(plugInFoldersFor(line));
    for (const auto& plugIn : host.plugIns()) {
        OwnedDesc commandList;
        if (AECreateList(nullptr, 0, false, commandList.get()) != noErr)
            return kExitFailure;
        OSStatus status = plugIn->examineContext(context.get(), commandList.get());
        // Read even on failure: the titles already appended are the host's to release.
        std::vector<ContextualMenuEntry> entries = takeContextualMenuEntries(commandList.get());
        if (status != noErr) {
            std::fprintf(stderr, "finder: %s failed to examine the context (%d)\n",
                         plugIn->identifier().c_str(), static_cast<int>(status));
            continue;
        }
        printContextualMenu(entries, stdout);
    }
    return kExitSuccess;
}
