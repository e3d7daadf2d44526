/*
 * Supplies the common base: a lifetime marker, a printable identity and outlets connected by name.
 * mLifetime is created with the object's address and released with the object, so weak pointers to
 * it can detect the end.
 */
#include "Cocoa/NSObject.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

NSObject::NSObject() : mLifetime(std::make_shared<NSObject*>(this)) {}

NSObject::~NSObject() = default;

QString NSObject::className() const {
    // typeid gives the dynamic class of the object, in mangled form, which also serves as the name
    // if demangling fails.
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QString name = QString::fromUtf8(status == 0 && demangled ? demangled : mangled);
    std::free(demangled);
    return name;
}

QString NSObject::description() const {
    return QStringLiteral("<%1: 0x%2>").arg(className()).arg(quintptr(this), 0, 16);
}

// Runs the setter registered under the name and returns its verdict; an unknown name or null
// object gives NO without calling it.
BOOL NSObject::connectOutlet(const QString& name, QObject* object) {
    auto found = mOutlets.constFind(name);
    if (found == mOutlets.constEnd() || !object)
        return NO;
    return found.value()(object);
}
