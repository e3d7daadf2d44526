// The Process Manager's calls, over the user's own processes.
#include "AE/Processes.h"

#include "ProcessIdentity.h"
#include "ProcessTable.h"

#include "CarbonCore/MacErrors.h"
#include "CoreFoundation/CFCppSupport.h"
#include "CoreFoundation/CFNumber.h"

#include <unistd.h>

using namespace AE;

namespace {

// The pid a serial number names, resolving kCurrentProcess; nothing for anything else.
std::optional<pid_t> pidOf(const ProcessSerialNumber& psn) {
    // A serial number carries the pid in its low half and zero in its high half. The reserved
    // values are sorted out first, so none of them is taken for a pid.
    if (psn.highLongOfPSN != 0 || psn.lowLongOfPSN == kNoProcess ||
        psn.lowLongOfPSN == kSystemProcess)
        return std::nullopt;
    if (psn.lowLongOfPSN == kCurrentProcess)
        return getpid();
    // Whether such a process exists is not checked here; callers that care ask isOwnProcess or
    // identifyProcess.
    return static_cast<pid_t>(psn.lowLongOfPSN);
}

void setString(CFMutableDictionaryRef dictionary, const char* key, const std::string& value) {
    // An empty value leaves the key out, so a reader finds it missing rather than empty.
    if (value.empty())
        return;
    CFRef<CFStringRef> name(CFStringCreateWithStdString(key));
    CFRef<CFStringRef> text(CFStringCreateWithStdString(value));
    // The dictionary retains both objects, so the references held here can be released on return.
    if (name && text)
        CFDictionarySetValue(dictionary, name.get(), text.get());
}

void setNumber(CFMutableDictionaryRef dictionary, const char* key, SInt64 value) {
    CFRef<CFStringRef> name(CFStringCreateWithStdString(key));
    CFRef<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberSInt64Type, &value));
    if (name && number)
        CFDictionarySetValue(dictionary, name.get(), number.get());
}

} // namespace

OSErr GetCurrentProcess(ProcessSerialNumber* psn) {
    // The real pid is given, not kCurrentProcess, so the number still names this process when
    // another one uses it.
    if (!psn)
        return paramErr;
    *psn = ProcessSerialNumber{0, static_cast<UInt32>(getpid())};
    return noErr;
}

OSErr GetNextProcess(ProcessSerialNumber* psn) {
    if (!psn)
        return paramErr;
    pid_t after = 0;
    // kNoProcess starts the walk from pid 0. It has to bypass pidOf, which gives nothing for it.
    if (psn->highLongOfPSN != 0 || psn->lowLongOfPSN != kNoProcess) {
        auto pid = pidOf(*psn);
        if (!pid)
            return paramErr;
        after = *pid;
    }
    // The search is for a higher pid, so the walk goes on even if the process named by psn has
    // ended meanwhile. With own processes 120 and 340, successive calls give 120, 340 and then
    // procNotFound.
    std::optional<pid_t> next = nextOwnProcess(after);
    if (!next)
        return procNotFound;
    *psn = ProcessSerialNumber{0, static_cast<UInt32>(*next)};
    return noErr;
}

OSStatus GetProcessPID(const ProcessSerialNumber* psn, pid_t* pid) {
    if (!psn || !pid)
        return paramErr;
    auto found = pidOf(*psn);
    // A well-formed number is not enough: the process must run now and belong to this user's
    // session.
    if (!found || !isOwnProcess(*found))
        return procNotFound;
    *pid = *found;
    return noErr;
}

OSStatus GetProcessForPID(pid_t pid, ProcessSerialNumber* psn) {
    if (!psn)
        return paramErr;
    if (!isOwnProcess(pid))
        return procNotFound;
    *psn = ProcessSerialNumber{0, static_cast<UInt32>(pid)};
    return noErr;
}

OSErr SameProcess(const ProcessSerialNumber* first, const ProcessSerialNumber* second,
                  Boolean* result) {
    if (!first || !second || !result)
        return paramErr;
    // Both sides are resolved before comparing, so kCurrentProcess equals the caller's own pid.
    // Neither process has to be running.
    auto a = pidOf(*first);
    auto b = pidOf(*second);
    if (!a || !b)
        return paramErr;
    *result = *a == *b;
    return noErr;
}

// The caller owns the dictionary returned and must release it. A null result stands for a bad
// serial number as well as for a process that cannot be identified.
CFDictionaryRef ProcessInformationCopyDictionary(const ProcessSerialNumber* psn, UInt32) {
    if (!psn)
        return nullptr;
    auto pid = pidOf(*psn);
    if (!pid)
        return nullptr;
    auto identity = identifyProcess(*pid);
    if (!identity)
        return nullptr;
    CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(
        nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    if (!dictionary)
        return nullptr;
    // Both keys hold the same number, because the high half of a serial number is zero here.
    setNumber(dictionary, "pid", identity->pid);
    setNumber(dictionary, "PSN", identity->pid);
    // This is the full path of the executable. Of the strings below, those that identifyProcess
    // left empty are not added.
    setString(dictionary, "CFBundleExecutable", identity->executable);
    setString(dictionary, "BundlePath", identity->bundlePath);
    setString(dictionary, "CFBundleIdentifier", identity->bundleIdentifier);
    setString(dictionary, "CFBundleName", identity->bundleName);
    setString(dictionary, "FileCreator", identity->signature);
    setString(dictionary, "FileType", identity->packageType);
    return dictionary;
}
