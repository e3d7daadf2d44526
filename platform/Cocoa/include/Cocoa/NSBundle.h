// The application's bundle as Foundation sees it: where its resources are and the texts of its
// string tables, chosen for the user's languages.
#pragma once

#include "Cocoa/NSObject.h"
#include "Cocoa/NSString.h"

class NSBundle : public NSObject {
  public:
    // The bundle that holds the running program (its folder, for a program outside a bundle).
    static NSBundle& mainBundle();

    NSString bundlePath() const;
    NSString resourcePath() const;

    // The text of the key in the table (empty: "Localizable") of the .lproj folder that best
    // matches the user's languages. When no table has the key: value, or the key itself when
    // value is empty.
    NSString localizedStringForKey(const NSString& key, const NSString& value,
                                   const NSString& tableName) const;

  private:
    NSBundle() = default;
};
