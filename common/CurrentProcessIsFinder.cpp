/*
 * Compares the calling process's bundle identifier with the Finder's.
 */
#include "ProcessIdentity.h"

Boolean RVCurrentProcessIsFinder() {
    return RVCurrentProcessHasBundleID(CFSTR("com.apple.finder"));
}
