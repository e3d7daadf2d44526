// The hook by which tests answer dialogs without a person (docs/automation.md). With the
// environment variable TONDRA_AUTOMATION_DIR set, every window that comes on screen is described
// as one JSON line in $TONDRA_AUTOMATION_DIR/shown.jsonl, and answers read one by one from
// $TONDRA_AUTOMATION_DIR/answers work the newest window on screen as a person would: they click
// its real buttons. Without the variable nothing of this happens.
#pragma once

#include <QJsonObject>
#include <QString>

class QWidget;

namespace Automation {

bool enabled();

// Describes the window that just came on screen and lets answers reach it while it stays there.
void windowShown(QWidget* window);
// Describes a window on screen again, marked "update", when its texts differ from those of its
// last description.
void windowRedisplayed(QWidget* window);

// What a kind of window adds to its description: "kind" and its own fields.
void setDescriptionDetails(QWidget* window, const QJsonObject& details);

} // namespace Automation
