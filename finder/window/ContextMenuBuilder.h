// The contextual menu a window shows, built from what the plug-ins offered: each plug-in's
// commands and submenus in the order it appended them, plug-ins apart by separators.
#pragma once

#include "MenuSession.h"

#include <QMenu>

#include <map>
#include <memory>

struct BuiltContextMenu {
    std::unique_ptr<QMenu> menu;
    // The command behind each action that stands for one.
    std::map<const QAction*, OfferedCommand> commands;
};

// When nothing is offered the menu holds one disabled "No Commands" item.
BuiltContextMenu buildContextMenu(const std::vector<OfferedMenu>& menus);
