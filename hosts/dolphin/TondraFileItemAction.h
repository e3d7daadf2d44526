// Tondra's commands in the context menus of KIO's file views (Dolphin's among them), built per
// click from what the Finder stand-in offers for the same click.
#pragma once

#include "FinderMenu.h"

#include <KAbstractFileItemActionPlugin>
#include <QVariantList>

class QAction;

class TondraFileItemAction : public KAbstractFileItemActionPlugin {
    Q_OBJECT

  public:
    TondraFileItemAction(QObject* parent, const QVariantList& arguments);

    // No actions when the click is not on local items, when Tondra is not installed, or when
    // the Finder stand-in offers nothing or fails.
    QList<QAction*> actions(const KFileItemListProperties& fileItemInfos,
                            QWidget* parentWidget) override;

  private:
    QAction* makeAction(const FinderMenuEntry& entry, const QString& finder,
                        const ClickedItems& click, QWidget* parentWidget);
};
