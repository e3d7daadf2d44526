/*
 * Looks up the bundle identifier in the calling process's information dictionary and compares it
 * with the given one; a missing dictionary or identifier gives false.
 */
#include "ProcessIdentity.h"

#include "AE/Processes.h"

Boolean RVCurrentProcessHasBundleID(CFStringRef bundleID) {
    ProcessSerialNumber current = {0, kCurrentProcess};
    CFDictionaryRef information =
        ProcessInformationCopyDictionary(&current, kProcessDictionaryIncludeAllInformationMask);
    if (!information)
        return false;
    auto identifier =
        static_cast<CFStringRef>(CFDictionaryGetValue(information, CFSTR("CFBundleIdentifier")));
    bool same = identifier && bundleID && CFGetTypeID(identifier) == CFStringGetTypeID() &&
                CFStringCompare(identifier, bundleID, 0) == kCFCompareEqualTo;
    // The identifier still belongs to the dictionary, so this release must follow the comparison.
    CFRelease(information);
    return same;
}
