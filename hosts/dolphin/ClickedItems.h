// What a right-click in the host was on, in the terms of the Finder stand-in's command line: the
// folder the window shows, and either the clicked items or the window's background.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class KFileItemListProperties;
class QWidget;

struct ClickedItems {
    QString windowFolder;
    bool background = false;
    QStringList items; // local paths, as the host names them; empty on the background
};

// KIO hands a background click over as the window's folder alone, as if that folder had been
// clicked. A view never lists the folder it shows, so a lone item that is the folder shown by
// the window's active KUrlNavigator (the window's location bar) is taken as the background.
// Nothing when an item is not on the local file system (a network location, the trash), or
// when there is no item.
std::optional<ClickedItems> clickedItems(const KFileItemListProperties& properties,
                                         QWidget* window);
