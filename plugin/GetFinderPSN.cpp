#include "FinderQueries.h"

#include "ProcessIdentity.h"

#include "AE/Processes.h"
#include "CarbonCore/MacErrors.h"

namespace {

bool isFinder(const ProcessSerialNumber& process) {
    CFDictionaryRef information =
        ProcessInformationCopyDictionary(&process, kProcessDictionaryIncludeAllInformationMask);
    if (!information)
        return false;
    auto identifier =
        static_cast<CFStringRef>(CFDictionaryGetValue(information, CFSTR("CFBundleIdentifier")));
    bool finder = identifier && CFGetTypeID(identifier) == CFStringGetTypeID() &&
                  CFStringCompare(identifier, CFSTR("com.apple.finder"), 0) == kCFCompareEqualTo;
    CFRelease(information);
    return finder;
}

} // namespace

OSErr GetFinderPSN(ProcessSerialNumber* psn) {
    if (RVCurrentProcessIsFinder()) {
        *psn = {0, kCurrentProcess};
        return noErr;
    }
    ProcessSerialNumber process = {0, kNoProcess};
    while (true) {
        if (OSErr status = GetNextProcess(&process); status != noErr)
            return status;
        if (isFinder(process)) {
            *psn = process;
            return noErr;
        }
    }
}
