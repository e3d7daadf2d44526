/*
 * Runs one contextual click from start to end: begin builds the context, lets the plug-ins examine
 * it and turns their offers into a menu, choose sends a pick back to its plug-in, and destruction
 * ends the click. choose must therefore come before the object goes.
 */
#include "WindowContextualClick.h"
#include "MenuContext.h"

#include <cstdio>

std::unique_ptr<WindowContextualClick>
WindowContextualClick::begin(const PlugInHost& host, const std::vector<std::string>& items) {
    std::unique_ptr<WindowContextualClick> click(new WindowContextualClick());
    MenuContextResult made = makeMenuContext(items, click->mContext);
    if (made.status != noErr) {
        std::fprintf(stderr, "finder: cannot refer to %s (%d)\n", made.failedPath.c_str(),
                     static_cast<int>(made.status));
        // click goes here with mOffered still empty, so its destructor calls no plug-in.
        return nullptr;
    }
    click->mOffered = examineContext(host, click->mContext.get());
    click->mBuilt = buildContextMenu(click->mOffered);
    return click;
}

WindowContextualClick::~WindowContextualClick() {
    for (const OfferedMenu& offered : mOffered)
        offered.plugIn->postMenuCleanup();
}

void WindowContextualClick::choose(const QAction* picked) {
    auto found = mBuilt.commands.find(picked);
    if (found == mBuilt.commands.end())
        return;
    found->second.plugIn->handleSelection(mContext.get(), found->second.commandID);
}
