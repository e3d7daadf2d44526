// Classes by name, as an interface file names them: a class registers a factory under its name
// and the loader makes the object the file asks for. Register before the file is loaded, for
// instance in main before NSApplicationMain.
#pragma once

#include "Cocoa/NSObject.h"

#include <QString>

#include <functional>
#include <memory>

using NSClassFactory = std::function<std::shared_ptr<NSObject>()>;

void NSRegisterClass(const QString& className, NSClassFactory factory);

template <typename T> void NSRegisterClass(const QString& className) {
    NSRegisterClass(className, [] { return std::make_shared<T>(); });
}

// A new object of the class registered under the name; nothing when no class has that name.
std::shared_ptr<NSObject> NSCreateObjectOfClass(const QString& className);
