#include "TondraFileItemAction.h"
#include "FinderProgram.h"

#include <KFileItemListProperties>
#include <KPluginFactory>
#include <QAction>
#include <QMenu>

K_PLUGIN_CLASS_WITH_JSON(TondraFileItemAction, "tondrafileitemaction.json")

namespace {

// The longest the host's window waits for the menu: the Finder stand-in answers in tens of
// milliseconds; one that hangs costs no more than this, and shows no entries.
constexpr int kMenuTimeoutMs = 3000;

// A menu title shows an ampersand only when it is doubled; a single one marks a shortcut key.
QString menuText(QString title) {
    return title.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

TondraFileItemAction::TondraFileItemAction(QObject* parent, const QVariantList&)
    : KAbstractFileItemActionPlugin(parent) {}

QList<QAction*> TondraFileItemAction::actions(const KFileItemListProperties& fileItemInfos,
                                              QWidget* parentWidget) {
    std::optional<ClickedItems> click = clickedItems(fileItemInfos, parentWidget);
    if (!click)
        return {};
    QString finder = finderProgram();
    if (finder.isEmpty())
        return {};
    std::optional<QList<FinderMenuEntry>> menu = readFinderMenu(finder, *click, kMenuTimeoutMs);
    if (!menu)
        return {};
    QList<QAction*> actions;
    for (const FinderMenuEntry& entry : *menu)
        actions.append(makeAction(entry, finder, *click, parentWidget));
    return actions;
}

QAction* TondraFileItemAction::makeAction(const FinderMenuEntry& entry, const QString& finder,
                                          const ClickedItems& click, QWidget* parentWidget) {
    if (entry.commandID == 0) {
        // The submenu lives as long as the actions' owner, this plug-in object, which KIO keeps
        // while the menu shows.
        auto* submenu = new QMenu(menuText(entry.title), parentWidget);
        connect(this, &QObject::destroyed, submenu, &QObject::deleteLater);
        for (const FinderMenuEntry& inner : entry.submenu)
            submenu->addAction(makeAction(inner, finder, click, parentWidget));
        QAction* action = submenu->menuAction();
        action->setObjectName(QStringLiteral("tondra-submenu"));
        return action;
    }
    auto* action = new QAction(menuText(entry.title), this);
    action->setObjectName(QStringLiteral("tondra-command"));
    action->setData(entry.commandID);
    int commandID = entry.commandID;
    connect(action, &QAction::triggered, this,
            [finder, click, commandID] { startFinderChoose(finder, click, commandID); });
    return action;
}

#include "TondraFileItemAction.moc"
