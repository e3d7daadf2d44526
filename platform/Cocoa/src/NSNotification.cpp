/*
 * Describes a notification in one substitution pass, so a %2 within the name stays literal.
 */
#include "Cocoa/NSNotification.h"

QString NSNotification::description() const {
    return QStringLiteral("NSNotification %1 %2").arg(mName, mObject.toString());
}
