#include "ProcessIsRunningWithBundleID.h"

#include "AE/Processes.h"
#include "CarbonCore/MacErrors.h"

namespace {

bool processHasBundleID(const ProcessSerialNumber& process, CFStringRef bundleID) {
    CFDictionaryRef information =
        ProcessInformationCopyDictionary(&process, kProcessDictionaryIncludeAllInformationMask);
    if (!information)
        return false;
    auto identifier =
        static_cast<CFStringRef>(CFDictionaryGetValue(information, CFSTR("CFBundleIdentifier")));
    bool matches = identifier && CFGetTypeID(identifier) == CFStringGetTypeID() &&
                   CFStringCompare(identifier, bundleID, 0) == kCFCompareEqualTo;
    CFRelease(information);
    return matches;
}

} // namespace

Boolean ProcessIsRunningWithBundleID(CFStringRef bundleID, ProcessSerialNumber* process) {
    if (!bundleID)
        return false;
    ProcessSerialNumber candidate = {0, kNoProcess};
    // Any failure ends the walk: asking again with the same serial number would never end.
    while (GetNextProcess(&candidate) == noErr) {
        if (!processHasBundleID(candidate, bundleID))
            continue;
        if (process)
            *process = candidate;
        return true;
    }
    return false;
}
