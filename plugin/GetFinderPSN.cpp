/*
 * Checks the current process first, so the search by bundle identifier runs only in other hosts.
 */
#include "FinderQueries.h"

#include "ProcessIdentity.h"
#include "ProcessIsRunningWithBundleID.h"

#include "CarbonCore/MacErrors.h"

OSErr GetFinderPSN(ProcessSerialNumber* psn) {
    if (RVCurrentProcessIsFinder()) {
        *psn = {0, kCurrentProcess};
        return noErr;
    }
    return FindProcessWithBundleID(CFSTR("com.apple.finder"), psn);
}
