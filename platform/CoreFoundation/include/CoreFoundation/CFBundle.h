// Bundles: folders holding an Info.plist, an executable and resources, found by URL or by
// identifier among the bundles this process has loaded.
#pragma once

#include "CoreFoundation/CFDictionary.h"
#include "CoreFoundation/CFURL.h"

struct __CFBundle;
using CFBundleRef = __CFBundle*;

extern const CFStringRef kCFBundleIdentifierKey;
extern const CFStringRef kCFBundleExecutableKey;
extern const CFStringRef kCFBundleNameKey;
extern const CFStringRef kCFBundleVersionKey;
extern const CFStringRef kCFBundleDevelopmentRegionKey;

// The same folder always gives the same bundle object; nothing when there is no such folder.
CFBundleRef CFBundleCreate(CFAllocatorRef allocator, CFURLRef bundleURL);
// The bundle that holds this process's executable; a plain program's folder otherwise.
CFBundleRef CFBundleGetMainBundle();
CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef bundleID);

CFStringRef CFBundleGetIdentifier(CFBundleRef bundle);
CFDictionaryRef CFBundleGetInfoDictionary(CFBundleRef bundle);
CFURLRef CFBundleCopyExecutableURL(CFBundleRef bundle);
CFURLRef CFBundleCopyResourceURL(CFBundleRef bundle, CFStringRef resourceName,
                                 CFStringRef resourceType, CFStringRef subDirName);
// The string for key in the table (default "Localizable") of the .lproj that best matches the
// user's preferred languages; value when the key has no string, or key itself when value is
// null or empty.
CFStringRef CFBundleCopyLocalizedString(CFBundleRef bundle, CFStringRef key, CFStringRef value,
                                        CFStringRef tableName);
#define CFCopyLocalizedStringFromTableInBundle(key, table, bundle, comment)                        \
    CFBundleCopyLocalizedString((bundle), (key), (key), (table))

Boolean CFBundleLoadExecutable(CFBundleRef bundle);
void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef functionName);
