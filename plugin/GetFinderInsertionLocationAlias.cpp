/*
 * The alias is made only from a location that was found; otherwise that status is returned.
 */
#include "FinderQueries.h"

OSErr GetFinderInsertionLocationAlias(AliasHandle* alias) {
    FSRef location = {};
    if (OSStatus status = GetFinderInsertionLocationFSRef(&location); status != noErr)
        return static_cast<OSErr>(status);
    return FSNewAlias(nullptr, &location, alias);
}
