// The agent's user-visible texts: each is looked up by its key in the string table of the
// user's language in the agent's bundle (Localizable.strings), the key itself when none has it.
#pragma once

#include "Cocoa/NSBundle.h"
#include "Cocoa/NSString.h"

inline NSString LocalizedString(const char* key) {
    return NSBundle::mainBundle().localizedStringForKey(QString::fromLatin1(key), {}, {});
}
