/*
 * Presents a Qt button as a control. The clicked signal, whether from the user or from
 * performClick, ends in sendAction, and the accessors do nothing or give a neutral value once the
 * button is gone.
 */
#include "Cocoa/NSButton.h"

#include "WidgetWrappers.h"

NSButton::NSButton(QAbstractButton* button) : NSControl(button) {
    // The button is the context object, so the connection ends with it.
    QObject::connect(button, &QAbstractButton::clicked, button, [this] { sendAction(); });
}

NSButton* NSButton::wrap(QObject* object) {
    auto* button = qobject_cast<QAbstractButton*>(object);
    if (!button)
        return nullptr;
    return WidgetWrappers::wrap<NSButton>(
        button, [&] { return std::unique_ptr<NSButton>(new NSButton(button)); });
}

NSString NSButton::title() const {
    return button() ? button()->text() : NSString();
}

void NSButton::setTitle(const NSString& title) {
    if (button())
        button()->setText(title);
}

NSInteger NSButton::state() const {
    // A button that can't be checked reads as NSOffState, and setState leaves it alone.
    return button() && button()->isCheckable() && button()->isChecked() ? NSOnState : NSOffState;
}

void NSButton::setState(NSInteger state) {
    if (button() && button()->isCheckable())
        button()->setChecked(state != NSOffState);
}

void NSButton::performClick(NSObject*) {
    if (button())
        button()->click();
}
