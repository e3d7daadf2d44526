/*
 * Turns what the plug-ins offered into one menu and notes, for each action that carries a command,
 * which plug-in and command ID it stands for. buildContextMenu goes through the plug-ins, and
 * addEntries goes down through one plug-in's entries.
 */
#include "ContextMenuBuilder.h"

namespace {

// A title is shown as it is: an ampersand would otherwise mark a keyboard shortcut.
QString menuText(const std::string& title) {
    return QString::fromStdString(title).replace(QLatin1Char('&'), QLatin1String("&&"));
}

void addEntries(QMenu* menu, const std::vector<ContextualMenuEntry>& entries,
                ContextualMenuPlugIn* plugIn, BuiltContextMenu& built) {
    for (const ContextualMenuEntry& entry : entries) {
        // An entry without a command ID becomes a submenu, whose own action is not put in
        // built.commands.
        if (entry.commandID) {
            QAction* action = menu->addAction(menuText(entry.title));
            built.commands.emplace(action, OfferedCommand{plugIn, *entry.commandID});
            continue;
        }
        addEntries(menu->addMenu(menuText(entry.title)), entry.submenu, plugIn, built);
    }
}

} // namespace

BuiltContextMenu buildContextMenu(const std::vector<OfferedMenu>& menus) {
    BuiltContextMenu built{std::make_unique<QMenu>(), {}};
    for (const OfferedMenu& offered : menus) {
        if (offered.entries.empty())
            continue;
        // Added before a later group, so skipped plug-ins leave no stray separator.
        if (!built.menu->isEmpty())
            built.menu->addSeparator();
        addEntries(built.menu.get(), offered.entries, offered.plugIn, built);
    }
    if (built.menu->isEmpty())
        built.menu->addAction(QStringLiteral("No Commands"))->setEnabled(false);
    return built;
}
