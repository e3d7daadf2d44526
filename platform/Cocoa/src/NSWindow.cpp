/*
 * Puts Cocoa's window calls onto a top-level Qt widget. The wrap functions find the wrapper for a
 * QObject, and the other methods pass their call on to mWidget. Each of them allows for a null
 * mWidget: it then does nothing, or answers NO, an empty title or "nil".
 */
#include "Cocoa/NSWindow.h"

#include "Automation.h"
#include "Cocoa/NSPanel.h"
#include "WidgetWrappers.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>

NSWindow* NSWindow::wrap(QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !widget->isWindow())
        return nullptr;
    return WidgetWrappers::wrap<NSWindow>(widget, [&]() -> std::unique_ptr<NSWindow> {
        // Dialogs must become NSPanels here: NSPanel::wrap relies on the dynamic type and gives
        // null for a plain window.
        if (qobject_cast<QDialog*>(widget))
            return std::unique_ptr<NSWindow>(new NSPanel(widget));
        return std::unique_ptr<NSWindow>(new NSWindow(widget));
    });
}

NSPanel* NSPanel::wrap(QObject* object) {
    return dynamic_cast<NSPanel*>(NSWindow::wrap(object));
}

void NSWindow::orderOut(NSObject*) {
    if (mWidget)
        mWidget->hide();
}

void NSWindow::makeKeyAndOrderFront(NSObject*) {
    if (!mWidget)
        return;
    // Read before show(), which would make every window look visible already; only a window that
    // was hidden is reported as shown.
    bool wasVisible = mWidget->isVisible();
    mWidget->show();
    mWidget->raise();
    mWidget->activateWindow();
    if (!wasVisible)
        Automation::windowShown(mWidget);
}

void NSWindow::center() {
    if (!mWidget)
        return;
    QScreen* screen = mWidget->screen() ? mWidget->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame includes the title bar, and move() places the frame's corner too. A 400x300 frame
    // on a 1920x1040 area at the origin goes to (760, 370).
    QRect frame = mWidget->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    mWidget->move(frame.topLeft());
}

void NSWindow::layoutIfNeeded() {
    if (!mWidget)
        return;
    // Polishing can change fonts and margins, so it comes before the layout computes sizes.
    mWidget->ensurePolished();
    if (QLayout* layout = mWidget->layout())
        layout->activate();
}

void NSWindow::display() {
    if (!mWidget || !mWidget->isVisible())
        return;
    mWidget->repaint();
    Automation::windowRedisplayed(mWidget);
}

BOOL NSWindow::isVisible() const {
    return mWidget && mWidget->isVisible();
}

NSString NSWindow::title() const {
    return mWidget ? mWidget->windowTitle() : NSString();
}

void NSWindow::setTitle(const NSString& title) {
    if (mWidget)
        mWidget->setWindowTitle(title);
}

QString NSWindow::description() const {
    return QStringLiteral("<%1: %2>").arg(className(), mWidget ? mWidget->windowTitle() : "nil");
}
