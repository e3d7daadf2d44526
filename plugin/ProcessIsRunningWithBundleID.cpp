/*
 * Walks the process list from its start, comparing each process's bundle identifier, and stops at
 * the first match. The exported function wraps that walk and turns a null identifier or any
 * failure into false.
 */
#include "ProcessIsRunningWithBundleID.h"

#include "ProcessIdentity.h"

#include "AE/Processes.h"
#include "CarbonCore/MacErrors.h"

OSErr FindProcessWithBundleID(CFStringRef bundleID, ProcessSerialNumber* process) {
    // kNoProcess asks GetNextProcess for the first process; each call then replaces candidate with
    // the one after it.
    ProcessSerialNumber candidate = {0, kNoProcess};
    // Any failure ends the walk: asking again with the same serial number would never end.
    while (true) {
        if (OSErr status = GetNextProcess(&candidate); status != noErr)
            return status;
        if (Process_HasBundleID(candidate, bundleID)) {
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
