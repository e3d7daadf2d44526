// The one Cocoa object that stands for a Qt widget. It is made on first demand and belongs to
// the widget: it lives in a hidden child object and goes when the widget goes, so that every
// piece of code that asks for the widget's NSButton, NSWindow or NSMatrix gets the same one.
#pragma once

#include "Cocoa/NSObject.h"

#include <QObject>

#include <memory>

namespace WidgetWrappers {

// The object already standing for the widget, if any.
NSObject* existing(QObject* widget);

// Makes `make()` the widget's object. Answers the object that stands for the widget afterwards.
NSObject* attach(QObject* widget, std::unique_ptr<NSObject> wrapper);

// The widget's object of class T, made with `make` when the widget has none yet; nothing when
// the widget already stands as an object of another class.
template <typename T, typename Make> T* wrap(QObject* widget, Make&& make) {
    if (!widget)
        return nullptr;
    if (NSObject* found = existing(widget))
        return dynamic_cast<T*>(found);
    std::unique_ptr<T> made = make();
    if (!made)
        return nullptr;
    return dynamic_cast<T*>(attach(widget, std::move(made)));
}

} // namespace WidgetWrappers
