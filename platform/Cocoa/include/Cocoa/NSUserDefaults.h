// User defaults: the preferences of this application, in the domain named by the main bundle's
// identifier (the program's name for a program outside a bundle), the same per-user file that
// Core Foundation's preferences read and write, so other processes of the user see what this
// one synchronised. Values are property-list values as Qt holds them: strings, integers,
// reals, booleans, byte arrays, dates, lists and maps.
//
// A look-up asks the stored domain first, then the registration domain: defaults this process
// registered, kept in memory and never stored.
#pragma once

#include "Cocoa/NSObject.h"
#include "Cocoa/NSString.h"

#include <QVariant>
#include <QVariantMap>

class NSUserDefaults : public NSObject {
  public:
    static NSUserDefaults* standardUserDefaults();

    // Adds the entries to the registration domain, replacing entries of the same keys.
    void registerDefaults(const QVariantMap& registrationDictionary);

    // The value, or an invalid QVariant (nil) when neither domain has the key.
    QVariant objectForKey(const NSString& defaultName) const;
    // A number as an integer (reals truncated), a boolean as 0 or 1, a string by its leading
    // decimal integer; 0 for anything else and for nil.
    NSInteger integerForKey(const NSString& defaultName) const;

    // Stores the value in this process at once; other processes see it after synchronize.
    // A value a property list cannot hold is not stored.
    void setObject(const QVariant& value, const NSString& defaultName);
    void setInteger(NSInteger value, const NSString& defaultName);

    // Writes this process's changes to disk and reads what other processes wrote.
    BOOL synchronize();

    const NSString& domain() const { return mDomain; }

  private:
    explicit NSUserDefaults(NSString domain);

    NSString mDomain;
    QVariantMap mRegistration;
};
