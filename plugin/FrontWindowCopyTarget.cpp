/*
 * Reaches the front window's object in two questions to the Finder: the first yields an object
 * specifier for the window's target, the second resolves that specifier to an FSRef. Failures end
 * in false, which the caller takes as "unknown".
 */
#include "FinderEvent.h"
#include "FinderQueries.h"
#include "FinderQuery.h"
#include "InsertionLocation.h"
#include "ReferenceDesc.h"

#include <cstdio>

namespace {

// Read from the inside out: window 1 of the null container, which is the Finder itself, then that
// window's 'fvtg' property.
constexpr const char* kFrontWindowTargetQuery =
    "'----':obj {form:'prop',want:type('prop'),seld:type('fvtg'),from:obj "
    "{form:'indx',want:type('cwin'),seld:1,from:'null'()}}";

bool copyFrontWindowSpecifier(AEDesc* specifier) {
    AppleEvent event = {typeNull, nullptr};
    if (FinderQuery_Build(kFrontWindowTargetQuery, &event) != noErr)
        return false;
    AppleEvent reply = {typeNull, nullptr};
    OSErr status = FinderEvent_Send(&event, &reply);
    AEDisposeDesc(&event);
    if (status != noErr) {
        std::printf("AESend: %d\n", status);
        AEDisposeDesc(&reply);
        return false;
    }
    // Asking for typeObjectSpecifier keeps the answer a reference; CoerceDescToType does the
    // resolving.
    status = AEGetParamDesc(&reply, keyDirectObject, typeObjectSpecifier, specifier);
    AEDisposeDesc(&reply);
    if (status != noErr) {
        std::printf("AEGetParamDesc: %d\n", status);
        return false;
    }
    return true;
}

} // namespace

bool FrontWindow_CopyTarget(FSRef* target) {
    AEDesc specifier = {typeNull, nullptr};
    if (!copyFrontWindowSpecifier(&specifier))
        return false;
    AEDesc reference = {typeNull, nullptr};
    OSErr status = CoerceDescToType(&specifier, typeFSRef, &reference);
    AEDisposeDesc(&specifier);
    if (status != noErr) {
        std::printf("CoerceDescToType: %d\n", status);
        return false;
    }
    status = ReferenceDesc_GetFSRef(&reference, target);
    AEDisposeDesc(&reference);
    return status == noErr;
}
