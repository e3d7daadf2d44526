/*
 * Sets up a click in a fixed order: the session first, so that its scripting handlers are in place
 * when plug-in code runs, then the context of the clicked paths, then the plug-ins. A failure in
 * the session or the context returns nothing before a plug-in is loaded.
 */
#include "ContextualClick.h"
#include "MenuContext.h"
#include "PlugInFolders.h"

#include <cstdio>

std::unique_ptr<ContextualClick> ContextualClick::begin(const CommandLine& line,
                                                        const std::vector<std::string>& items) {
    if (line.background && !items.empty()) {
        std::fputs("finder: --background clicks the window's background; name no items\n", stderr);
        return nullptr;
    }
    std::unique_ptr<FinderSession> session = FinderSession::open(line);
    if (!session)
        return nullptr;
    // The window's folder comes from the session, already made absolute and free of symbolic
    // links.
    std::vector<std::string> clicked =
        line.background ? std::vector<std::string>{session->window().folder} : items;
    std::unique_ptr<ContextualClick> click(new ContextualClick(std::move(session)));
    MenuContextResult made = makeMenuContext(clicked, click->mContext);
    if (made.status != noErr) {
        std::fprintf(stderr, "finder: cannot refer to %s (%d)\n", made.failedPath.c_str(),
                     static_cast<int>(made.status));
        return nullptr;
    }
    click->mHost = PlugInHost::loadFrom(plugInFoldersFor(line));
    return click;
}

ContextualClick::~ContextualClick() {
    // The plug-ins go before the session whose events they may still be sending.
    mHost = PlugInHost();
}
