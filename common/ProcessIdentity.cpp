/*
 * Reads a process's information dictionary and compares the bundle identifier in it with a given
 * one; the two narrower questions, about the calling process and about the Finder, pass through
 * that one comparison.
 */
#include "ProcessIdentity.h"

#include "AE/Processes.h"

bool Process_HasBundleID(const ProcessSerialNumber& process, CFStringRef bundleID) {
    CFDictionaryRef information =
        ProcessInformationCopyDictionary(&process, kProcessDictionaryIncludeAllInformationMask);
    if (!information)
        return false;
    auto identifier =
        static_cast<CFStringRef>(CFDictionaryGetValue(information, CFSTR("CFBundleIdentifier")));
    // The value's type is checked before it is compared as a string.
    bool same = identifier && bundleID && CFGetTypeID(identifier) == CFStringGetTypeID() &&
                CFStringCompare(identifier, bundleID, 0) == kCFCompareEqualTo;
    CFRelease(information);
    return same;
}

Boolean RVCurrentProcessHasBundleID(CFStringRef bundleID) {
    return Process_HasBundleID({0, kCurrentProcess}, bundleID);
}

Boolean RVCurrentProcessIsFinder() {
    return RVCurrentProcessHasBundleID(CFSTR("com.apple.finder"));
}
