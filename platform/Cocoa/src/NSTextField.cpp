/*
 * Gives labels and line edits one text interface. wrap accepts either kind and returns null for
 * others; the accessors test the widget's kind on each call, reading empty and ignoring writes if
 * it is neither.
 */
#include "Cocoa/NSTextField.h"

#include "WidgetWrappers.h"

#include <QLabel>
#include <QLineEdit>

NSTextField* NSTextField::wrap(QObject* object) {
    auto* label = qobject_cast<QLabel*>(object);
    auto* field = qobject_cast<QLineEdit*>(object);
    if (!label && !field)
        return nullptr;
    return WidgetWrappers::wrap<NSTextField>(object, [&] {
        // Otherwise Qt would guess the format, and text resembling HTML would be rendered as
        // markup.
        if (label)
            label->setTextFormat(Qt::PlainText);
        return std::unique_ptr<NSTextField>(new NSTextField(static_cast<QWidget*>(object)));
    });
}

NSString NSTextField::stringValue() const {
    if (auto* label = qobject_cast<QLabel*>(widget()))
        return label->text();
    if (auto* field = qobject_cast<QLineEdit*>(widget()))
        return field->text();
    return {};
}

void NSTextField::setStringValue(const NSString& value) {
    if (auto* label = qobject_cast<QLabel*>(widget()))
        label->setText(value);
    else if (auto* field = qobject_cast<QLineEdit*>(widget()))
        field->setText(value);
}
