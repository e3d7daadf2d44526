// One contextual click in a Finder window: the context handed to the plug-ins, the menu built
// from what they offered, and the calls that follow the user's pick.
#pragma once

#include "ContextMenuBuilder.h"

#include "AE/AECppSupport.h"

#include <memory>
#include <string>
#include <vector>

class WindowContextualClick {
  public:
    // Every plug-in of host examines the context of items (POSIX paths). Nothing, with the
    // reason on standard error, when an item cannot be referred to.
    static std::unique_ptr<WindowContextualClick> begin(const PlugInHost& host,
                                                        const std::vector<std::string>& items);

    WindowContextualClick(const WindowContextualClick&) = delete;
    WindowContextualClick& operator=(const WindowContextualClick&) = delete;
    // Tells every plug-in that examined the context that the menu is gone.
    ~WindowContextualClick();

    QMenu* menu() const { return mBuilt.menu.get(); }
    const AEDesc* context() const { return mContext.get(); }

    // Hands the picked action's command to the plug-in that offered it; nothing when the menu
    // was dismissed (null) or the action stands for no command.
    void choose(const QAction* picked);

  private:
    WindowContextualClick() = default;

    ScopedAEDesc mContext;
    std::vector<OfferedMenu> mOffered;
    BuiltContextMenu mBuilt;
};
