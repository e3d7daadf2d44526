/*
 * Stores a control's tag as a property of its widget, the same "tag" property that NSAlert sets,
 * and sends its action to the target.
 */
#include "Cocoa/NSControl.h"

#include "Cocoa/NSApplication.h"

#include <QVariant>

NSInteger NSControl::tag() const {
    if (!widget())
        return 0;
    return widget()->property("tag").toLongLong();
}

void NSControl::setTag(NSInteger tag) {
    if (widget())
        widget()->setProperty("tag", qlonglong(tag));
}

void NSControl::setTarget(NSObject* target) {
    mTarget = target ? target->weakReference() : NSWeakReference();
}

BOOL NSControl::sendAction() {
    if (mAction.isEmpty())
        return NO;
    // With no live target the action goes to the application's delegate. The result is NO when
    // there is no receiver either.
    NSObject* receiver = target();
    if (!receiver && NSApp)
        receiver = NSApp->delegate();
    return receiver && receiver->performSelector(mAction, this);
}
