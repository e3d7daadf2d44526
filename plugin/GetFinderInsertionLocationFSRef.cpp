/*
 * Asks the Finder for its insertion location, has the resulting object specifier resolved to an
 * FSRef, and reduces that to a folder. The order matters: the reduction inspects a real file
 * system item, so it can only follow the second answer.
 */
#include "FinderEvent.h"
#include "FinderQueries.h"
#include "FinderQuery.h"
#include "InsertionLocation.h"
#include "ReferenceDesc.h"

namespace {

constexpr const char* kInsertionLocationQuery =
    "'----':obj {form:'prop',from:'null'(),want:type('prop'),seld:type('pins')}";

// The object specifier the Finder gives for its insertion location: the answer may be a list
// of them, of which the first counts.
OSErr copyInsertionLocationSpecifier(AEDesc* specifier) {
    AppleEvent event = {typeNull, nullptr};
    if (OSStatus status = FinderQuery_Build(kInsertionLocationQuery, &event); status != noErr)
        return static_cast<OSErr>(status);
    AppleEvent reply = {typeNull, nullptr};
    OSErr status = FinderEvent_Send(&event, &reply);
    AEDisposeDesc(&event);
    if (status != noErr)
        return status;
    AEDescList answers = {typeNull, nullptr};
    // Coercing to a list gives both forms of answer one path: a single specifier becomes a list of
    // one.
    status = AEGetParamDesc(&reply, keyDirectObject, typeAEList, &answers);
    AEDisposeDesc(&reply);
    if (status != noErr)
        return status;
    AEKeyword keyword = 0;
    // Apple Event lists count from 1. An empty list fails here, and that status goes back to the
    // caller.
    status = AEGetNthDesc(&answers, 1, typeObjectSpecifier, &keyword, specifier);
    AEDisposeDesc(&answers);
    return status;
}

} // namespace

OSStatus GetFinderInsertionLocationFSRef(FSRef* location) {
    AEDesc specifier = {typeNull, nullptr};
    if (OSErr status = copyInsertionLocationSpecifier(&specifier); status != noErr)
        return status;
    AEDesc reference = {typeNull, nullptr};
    OSErr status = CoerceDescToType(&specifier, typeFSRef, &reference);
    AEDisposeDesc(&specifier);
    if (status != noErr)
        return status;
    status = ReferenceDesc_GetFSRef(&reference, location);
    AEDisposeDesc(&reference);
    if (status != noErr)
        return status;
    // Reduction reports no status, so from here on the result is noErr.
    InsertionLocation_Reduce(location);
    return noErr;
}
