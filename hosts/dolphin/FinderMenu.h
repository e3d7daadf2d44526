// The Finder stand-in's command line as the plug-in uses it: `finder menu --json` for what to
// show on a click, `finder choose` for the command picked.
#pragma once

#include "ClickedItems.h"

#include <QList>
#include <QString>
#include <optional>

// A command ({"title", "id"}) or a submenu ({"title", "submenu"}) of the printed menu.
struct FinderMenuEntry {
    QString title;
    int commandID = 0; // 0 for a submenu
    QList<FinderMenuEntry> submenu;
};

// What `finder menu --json` prints for the click, in order; nothing, with the reason logged,
// when the Finder stand-in fails, takes longer than timeoutMs, or prints something else than
// the menu. Blocks the caller while the process runs.
std::optional<QList<FinderMenuEntry>> readFinderMenu(const QString& finder,
                                                     const ClickedItems& click, int timeoutMs);

// The menu of `finder menu --json`'s output; nothing when it is not one.
std::optional<QList<FinderMenuEntry>> parseFinderMenu(const QByteArray& json);

// Starts `finder choose` for the command on the click and returns at once: the Finder stand-in
// hands the command on to Tondra's agent, which may have to be launched first.
bool startFinderChoose(const QString& finder, const ClickedItems& click, int commandID);
