/*
 * Flattens a menu into text by walking its entries in order and calling itself for each submenu
 * with a deeper indent. Lines are appended to one shared vector, so a submenu's entries directly
 * follow its title.
 */
#include "MenuLines.h"

#include <QMenu>

namespace {

void describeMenu(const QMenu* menu, const std::string& indent, std::vector<std::string>& lines) {
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            lines.push_back(indent + "-");
            continue;
        }
        std::string title = action->text().toStdString();
        lines.push_back(indent + (action->isEnabled() ? title : "[" + title + "]"));
        if (action->menu())
            describeMenu(action->menu(), indent + "  ", lines);
    }
}

} // namespace

std::vector<std::string> describeMenu(const QMenu* menu) {
    std::vector<std::string> lines;
    describeMenu(menu, "", lines);
    return lines;
}
