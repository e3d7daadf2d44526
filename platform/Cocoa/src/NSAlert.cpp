/*
 * Shows an alert in a QMessageBox, but runs it through NSApplication's modal sessions instead of
 * the box's own exec. Each button carries a tag that doubles as its return code; a click stops the
 * innermost session with that tag, and runModal hands it back to the caller.
 */
#include "Cocoa/NSAlert.h"

#include "Automation.h"
#include "Cocoa/NSApplication.h"
#include "Cocoa/NSWindow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

NSAlert::NSAlert() : mBox(std::make_unique<QMessageBox>()) {
    mBox->setIcon(QMessageBox::Warning);
    mBox->setTextFormat(Qt::PlainText);
    mBox->setWindowTitle(QCoreApplication::applicationName());
}

NSAlert::~NSAlert() = default;

NSButton* NSAlert::addButtonWithTitle(const NSString& title) {
    QPushButton* button = mBox->addButton(title, QMessageBox::AcceptRole);
    // Codes follow the order of adding: the first button gets NSAlertFirstButtonReturn, the second
    // that plus one, and so on.
    NSInteger tag = NSAlertFirstButtonReturn + mButtonCount++;
    button->setProperty("tag", qlonglong(tag));
    if (tag == NSAlertFirstButtonReturn)
        mBox->setDefaultButton(button);
    if (title == u"Cancel")
        mBox->setEscapeButton(button);
    // Wrapping connects the button's own action before the handler below, and Qt runs handlers in
    // the order they were connected, so an action is sent before the session is stopped.
    NSButton* wrapped = NSButton::wrap(button);
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [tag] { NSApp->stopModalWithCode(tag); });
    return wrapped;
}

void NSAlert::setMessageText(const NSString& text) {
    mBox->setText(text);
}
NSString NSAlert::messageText() const {
    return mBox->text();
}
void NSAlert::setInformativeText(const NSString& text) {
    mBox->setInformativeText(text);
    // Shown as it is: a file name that looks like markup is still a file name.
    if (auto* label = mBox->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
}
NSString NSAlert::informativeText() const {
    return mBox->informativeText();
}

NSWindow* NSAlert::window() const {
    return NSWindow::wrap(mBox.get());
}

NSInteger NSAlert::runModal() {
    // Makes sure NSApp is set: the click handlers and the modal run below use it without a check.
    NSApplication::sharedApplication();
    if (mButtonCount == 0)
        addButtonWithTitle(QStringLiteral("OK"));
    Automation::setDescriptionDetails(mBox.get(), {{"kind", "alert"},
                                                   {"messageText", messageText()},
                                                   {"informativeText", informativeText()}});
    NSInteger response = NSApp->runModalForWindow(window());
    // Ending a session does not hide its window, so a box whose session was stopped from elsewhere
    // is taken off the screen here.
    window()->orderOut(nullptr);
    return response;
}
