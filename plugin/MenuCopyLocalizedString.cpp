/*
 * Looks in the plug-in's bundle, not the host's; the key is retained so both paths return an owned
 * string.
 */
#include "MenuConstruction.h"

#include "CoreFoundation/CFBundle.h"

CFStringRef TDMenu_CopyLocalizedString(CFStringRef key) {
    CFBundleRef plugIn = CFBundleGetBundleWithIdentifier(CFSTR("com.zindor.TondraCM"));
    if (!plugIn)
        return static_cast<CFStringRef>(CFRetain(key));
    return CFBundleCopyLocalizedString(plugIn, key, key, CFSTR("Localizable"));
}
