/*
 * Reads and writes the preferences of one domain through Core Foundation, with registered defaults
 * held in memory as the fallback. Values cross over as property lists, converted by the bridge in
 * both directions, and the integer accessors go through the object ones. Reading, writing and
 * synchronizing name the same domain, user and host; changing one of them alone would make values
 * written here invisible to the reads.
 */
#include "Cocoa/NSUserDefaults.h"

#include "PropertyListBridge.h"

#include "CoreFoundation/CFBundle.h"
#include "CoreFoundation/CFPreferences.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdlib>

namespace {

NSString mainDomain() {
    if (CFStringRef identifier = CFBundleGetIdentifier(CFBundleGetMainBundle()))
        return QString::fromStdString(CFStringCopyStdString(identifier));
    // Without a bundle identifier the executable's file name serves as the domain: "/opt/x/tool"
    // gives "tool".
    return QFileInfo(QString::fromLocal8Bit(program_invocation_name)).fileName();
}

CFRef<CFStringRef> cfString(const QString& text) {
    return CFRef<CFStringRef>(CFStringCreateWithStdString(text.toStdString()));
}

NSInteger leadingInteger(const QString& text) {
    std::string utf8 = text.toStdString();
    // strtoll reports overflow through errno and does not clear it on success, so an old error has
    // to be wiped first. "42abc" gives 42, "abc" gives 0, and a number out of range gives 0
    // instead of the nearest limit.
    errno = 0;
    long long value = std::strtoll(utf8.c_str(), nullptr, 10);
    return errno == 0 ? NSInteger(value) : 0;
}

} // namespace

NSUserDefaults::NSUserDefaults(NSString domain) : mDomain(std::move(domain)) {}

NSUserDefaults* NSUserDefaults::standardUserDefaults() {
    static NSUserDefaults* defaults = new NSUserDefaults(mainDomain());
    return defaults;
}

void NSUserDefaults::registerDefaults(const QVariantMap& registrationDictionary) {
    // A key registered again takes the newer value; the other keys stay.
    mRegistration.insert(registrationDictionary);
}

QVariant NSUserDefaults::objectForKey(const NSString& defaultName) const {
    CFRef<CFPropertyListRef> stored(
        CFPreferencesCopyValue(cfString(defaultName).get(), cfString(mDomain).get(),
                               kCFPreferencesCurrentUser, kCFPreferencesAnyHost));
    // A stored value hides the registered one, even when it converts to an invalid QVariant.
    if (stored)
        return VariantFromPropertyList(stored.get());
    return mRegistration.value(defaultName);
}

NSInteger NSUserDefaults::integerForKey(const NSString& defaultName) const {
    QVariant value = objectForKey(defaultName);
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::Bool:
        return NSInteger(value.toLongLong());
    case QMetaType::Double:
        // The cast drops the fraction: 2.9 gives 2 and -2.9 gives -2.
        return NSInteger(value.toDouble());
    case QMetaType::QString:
        return leadingInteger(value.toString());
    default:
        return 0;
    }
}

void NSUserDefaults::setObject(const QVariant& value, const NSString& defaultName) {
    CFRef<CFPropertyListRef> stored = PropertyListFromVariant(value);
    if (!stored)
        return;
    CFPreferencesSetValue(cfString(defaultName).get(), stored.get(), cfString(mDomain).get(),
                          kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
}

void NSUserDefaults::setInteger(NSInteger value, const NSString& defaultName) {
    setObject(QVariant::fromValue(qlonglong(value)), defaultName);
}

BOOL NSUserDefaults::synchronize() {
    return CFPreferencesSynchronize(cfString(mDomain).get(), kCFPreferencesCurrentUser,
                                    kCFPreferencesAnyHost);
}
