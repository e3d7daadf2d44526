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

OSErr FindProcessWithBundleID(CFStringRef bundleID, ProcessSerialNumber* process) {
    ProcessSerialNumber candidate = {0, kNoProcess};
    // Any failure ends the walk: asking again with the same serial number would never end.
    while (true) {
        if (OSErr status = GetNextProcess(&candidate); status != noErr)
            return status;
        if (processHasBundleID(candidate, bundleID)) {
            *process = candidate;
            return noErr;
        }
    }
}

Boolean ProcessIsRunningWithBundleID(CFStringRef bundleID, ProcessSerialNumber* process) {
    if (!bundleID)
        return false;
    ProcessSerialNumber found;
    if (FindProcessWithBundleID(bundleID, &found) != noErr)
        return false;
    if (process)
        *process = found;
    return true;
}
