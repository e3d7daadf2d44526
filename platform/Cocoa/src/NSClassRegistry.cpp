/*
 * Makes objects from class names through a table of factories. Registering a name again replaces
 * its factory, and an unknown name gives null.
 */
#include "Cocoa/NSClassRegistry.h"

#include <QHash>

namespace {

QHash<QString, NSClassFactory>& factories() {
    // Built on first use, so classes can register from static initializers in whatever order those
    // run.
    static QHash<QString, NSClassFactory> table;
    return table;
}

} // namespace

void NSRegisterClass(const QString& className, NSClassFactory factory) {
    factories().insert(className, std::move(factory));
}

std::shared_ptr<NSObject> NSCreateObjectOfClass(const QString& className) {
    auto found = factories().constFind(className);
    if (found == factories().constEnd())
        return nullptr;
    return found.value()();
}
