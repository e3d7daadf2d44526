#include "ClickedItems.h"

#include <KFileItem>
#include <KFileItemListProperties>
#include <KUrlNavigator>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace {

// The folder the window shows now: its active location bar's, when it has one on the local file
// system. Hidden ones belong to other tabs; inactive ones to the other half of a split view.
std::optional<QString> shownFolder(QWidget* window) {
    if (!window)
        return std::nullopt;
    const QList<KUrlNavigator*> navigators = window->findChildren<KUrlNavigator*>();
    for (KUrlNavigator* navigator : navigators) {
        if (!navigator->isActive() || !navigator->isVisibleTo(window))
            continue;
        QUrl location = navigator->locationUrl();
        if (location.isLocalFile())
            return QDir::cleanPath(location.toLocalFile());
    }
    return std::nullopt;
}

// The item's path on the local file system; nothing for a network location or the trash, whose
// own records of each item a file operation beside it would leave stale.
std::optional<QString> localPath(const KFileItem& item) {
    if (item.isNull() || item.url().scheme() == QLatin1String("trash"))
        return std::nullopt;
    QUrl url = item.mostLocalUrl();
    if (!url.isLocalFile())
        return std::nullopt;
    return QDir::cleanPath(url.toLocalFile());
}

} // namespace

std::optional<ClickedItems> clickedItems(const KFileItemListProperties& properties,
                                         QWidget* window) {
    ClickedItems click;
    const KFileItemList items = properties.items();
    for (const KFileItem& item : items) {
        std::optional<QString> path = localPath(item);
        if (!path)
            return std::nullopt;
        click.items.append(*path);
    }
    if (click.items.isEmpty())
        return std::nullopt;
    std::optional<QString> shown = shownFolder(window);
    if (click.items.size() == 1 && shown && *shown == click.items.front()) {
        click.windowFolder = *shown;
        click.background = true;
        click.items.clear();
        return click;
    }
    click.windowFolder = shown ? *shown : QFileInfo(click.items.front()).path();
    return click;
}
