/*
 * Gives Qt widgets a view object, and answers for a missing widget too, with no window and "nil"
 * as its name.
 */
#include "Cocoa/NSView.h"

#include "Cocoa/NSWindow.h"
#include "WidgetWrappers.h"

NSView* NSView::wrap(QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    return WidgetWrappers::wrap<NSView>(
        widget, [&] { return std::unique_ptr<NSView>(new NSView(widget)); });
}

NSWindow* NSView::window() const {
    if (!mWidget)
        return nullptr;
    return NSWindow::wrap(mWidget->window());
}

BOOL NSView::isHidden() const {
    // Without a widget there is nothing on screen, so the view counts as hidden.
    return !mWidget || mWidget->isHidden();
}

void NSView::setHidden(BOOL hidden) {
    if (mWidget)
        mWidget->setHidden(hidden);
}

QString NSView::description() const {
    return QStringLiteral("<%1: %2>").arg(className(), mWidget ? mWidget->objectName() : "nil");
}
