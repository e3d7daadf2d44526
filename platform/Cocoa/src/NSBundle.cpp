/*
 * Answers for the main bundle, taking paths from MainBundle and localized strings from Core
 * Foundation, with conversions between QString and CFString on the way.
 */
#include "Cocoa/NSBundle.h"

#include "MainBundle.h"

#include "CoreFoundation/CFBundle.h"
#include "CoreFoundation/CFCppSupport.h"

namespace {

CFRef<CFStringRef> cfStringFromQString(const QString& text) {
    return CFRef<CFStringRef>(CFStringCreateWithStdString(text.toStdString()));
}

} // namespace

NSBundle& NSBundle::mainBundle() {
    // Allocated once and never destroyed, so the reference stays valid even in static destructors.
    static NSBundle& bundle = *new NSBundle;
    return bundle;
}

NSString NSBundle::bundlePath() const {
    return MainBundle::bundlePath();
}

NSString NSBundle::resourcePath() const {
    return MainBundle::resourcePath();
}

NSString NSBundle::localizedStringForKey(const NSString& key, const NSString& value,
                                         const NSString& tableName) const {
    CFRef<CFStringRef> cfKey = cfStringFromQString(key);
    CFRef<CFStringRef> cfValue = cfStringFromQString(value);
    CFRef<CFStringRef> cfTable;
    // With an empty table name cfTable stays null, which Core Foundation takes as the default
    // table, Localizable.
    if (!tableName.isEmpty())
        cfTable = cfStringFromQString(tableName);
    CFRef<CFStringRef> text(CFBundleCopyLocalizedString(CFBundleGetMainBundle(), cfKey.get(),
                                                        cfValue.get(), cfTable.get()));
    // If the lookup gives nothing, key "Quit" with an empty value comes back as "Quit".
    if (!text)
        return value.isEmpty() ? key : value;
    return QString::fromStdString(CFStringCopyStdString(text.get()));
}
