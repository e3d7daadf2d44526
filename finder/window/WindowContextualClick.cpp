#include "WindowContextualClick.h"
#include "MenuContext.h"

#include <cstdio>

std::unique_ptr<WindowContextualClick>
WindowContextualClick::begin(const PlugInHost& host, const std::vector<std::string>& items) {
    std::unique_ptr<WindowContextualClick> click(new WindowContextualClick());
    MenuContextResult made = makeMenuContext(items, click->m_context);
    if (made.status != noErr) {
        std::fprintf(stderr, "finder: cannot refer to %s (%d)\n", made.failedPath.c_str(),
                     static_cast<int>(made.status));
        return nullptr;
    }
    click->m_offered = examineContext(host, click->m_context.get());
    click->m_built = buildContextMenu(click->m_offered);
    return click;
}

WindowContextualClick::~WindowContextualClick() {
    for (const OfferedMenu& offered : m_offered)
        offered.plugIn->postMenuCleanup();
}

void WindowContextualClick::choose(const QAction* picked) {
    auto found = m_built.commands.find(picked);
    if (found == m_built.commands.end())
        return;
    found->second.plugIn->handleSelection(m_context.get(), found->second.commandID);
}
