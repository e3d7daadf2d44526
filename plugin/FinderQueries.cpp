#include "FinderQueries.h"
#include "ProcessIsRunningWithBundleID.h"

#include "ProcessIdentity.h"

#include "AE/AEBuild.h"
#include "AE/AppleEvents.h"
#include "CarbonCore/MacErrors.h"
#include "LaunchServices/LSInfo.h"

#include <cstdio>

namespace {

constexpr const char* kInsertionLocationQuery =
    "'----':obj {form:'prop',from:'null'(),want:type('prop'),seld:type('pins')}";

constexpr const char* kFrontWindowTargetQuery =
    "'----':obj {form:'prop',want:type('prop'),seld:type('fvtg'),from:obj "
    "{form:'indx',want:type('cwin'),seld:1,from:'null'()}}";

// How every question to the Finder travels: sent with a wait for the reply, no time-out, and
// MyIdleFunction while it waits.
OSErr FinderEvent_Send(const AppleEvent* event, AppleEvent* reply) {
    return AESend(event, reply, kAEWaitReply, kAENormalPriority, kNoTimeOut, MyIdleFunction,
                  nullptr);
}

// A 'core'/'getd' event to the Finder (found afresh) with the parameters of format, a format
// string of the Apple Event build syntax. The status of finding the Finder or of building the
// event.
OSStatus FinderQuery_Build(const char* format, AppleEvent* event) {
    ProcessSerialNumber finder = {};
    if (OSErr status = GetFinderPSN(&finder); status != noErr)
        return status;
    return AEBuildAppleEvent(kAECoreSuite, kAEGetData, typeProcessSerialNumber, &finder,
                             sizeof finder, kAutoGenerateReturnID, kAnyTransactionID, event,
                             nullptr, format);
}

// Copies the file reference out of a 'fsrf' descriptor the Finder answered with;
// errAECorruptData when the descriptor does not hold exactly one reference, and ref is then
// untouched.
OSErr ReferenceDesc_GetFSRef(const AEDesc* desc, FSRef* ref) {
    if (AEGetDescDataSize(desc) != static_cast<Size>(sizeof(FSRef)))
        return errAECorruptData;
    FSRef copied = {};
    if (OSErr status = AEGetDescData(desc, &copied, sizeof copied); status != noErr)
        return status;
    *ref = copied;
    return noErr;
}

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
    status = AEGetParamDesc(&reply, keyDirectObject, typeObjectSpecifier, specifier);
    AEDisposeDesc(&reply);
    if (status != noErr) {
        std::printf("AEGetParamDesc: %d\n", status);
        return false;
    }
    return true;
}

// The object the Finder's front window shows. False, with a diagnostic line on standard
// output for a failed send or answer, when it cannot be had.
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

void replaceByParent(FSRef* item) {
    FSRef parent = {};
    if (FSGetCatalogInfo(item, kFSCatInfoNone, nullptr, nullptr, nullptr, &parent) == noErr)
        *item = parent;
}

bool isFrontWindowTarget(const FSRef& package) {
    FSRef target = {};
    if (!FrontWindow_CopyTarget(&target))
        return true; // unknown: the package is kept
    return FSCompareFSRefs(&package, &target) != errFSRefsDifferent;
}

// What the Finder names as its insertion location may be an item that cannot hold new items.
// Turns the item into the folder the Finder would put a new item in: a folder or volume stays;
// a document or alias file becomes its parent folder; a package stays while it is the front
// window's target and becomes its parent folder when the window shows another object. A fact
// that cannot be read leaves the item as far as it was reduced.
void InsertionLocation_Reduce(FSRef* location) {
    LSItemInfoRecord info = {};
    if (LSCopyItemInfoForRef(location, kLSRequestBasicFlagsOnly, &info) != noErr)
        return;
    if (!(info.flags & kLSItemInfoIsContainer)) {
        replaceByParent(location);
        return;
    }
    if (!(info.flags & kLSItemInfoIsPackage))
        return;
    if (!isFrontWindowTarget(*location))
        replaceByParent(location);
}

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
    status = AEGetParamDesc(&reply, keyDirectObject, typeAEList, &answers);
    AEDisposeDesc(&reply);
    if (status != noErr)
        return status;
    AEKeyword keyword = 0;
    status = AEGetNthDesc(&answers, 1, typeObjectSpecifier, &keyword, specifier);
    AEDisposeDesc(&answers);
    return status;
}

} // namespace

OSErr GetFinderPSN(ProcessSerialNumber* psn) {
    if (RVCurrentProcessIsFinder()) {
        *psn = {0, kCurrentProcess};
        return noErr;
    }
    return FindProcessWithBundleID(CFSTR("com.apple.finder"), psn);
}

OSErr CoerceDescToType(const AEDesc* desc, DescType toType, AEDesc* result) {
    ProcessSerialNumber finder = {};
    if (OSErr status = GetFinderPSN(&finder); status != noErr)
        return status;
    AEAddressDesc target = {typeNull, nullptr};
    if (OSErr status = AECreateDesc(typeProcessSerialNumber, &finder, sizeof finder, &target);
        status != noErr)
        return status;
    AppleEvent event = {typeNull, nullptr};
    AppleEvent reply = {typeNull, nullptr};
    OSErr status = AECreateAppleEvent(kAECoreSuite, kAEGetData, &target, kAutoGenerateReturnID,
                                      kAnyTransactionID, &event);
    if (status == noErr)
        status = AEPutParamDesc(&event, keyDirectObject, desc);
    if (status == noErr)
        status = AEPutParamPtr(&event, keyAERequestedType, typeType, &toType, sizeof toType);
    if (status == noErr)
        status = FinderEvent_Send(&event, &reply);
    if (status == noErr)
        status = AEGetParamDesc(&reply, keyDirectObject, toType, result);
    AEDisposeDesc(&reply);
    AEDisposeDesc(&event);
    AEDisposeDesc(&target);
    return status;
}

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
    InsertionLocation_Reduce(location);
    return noErr;
}

OSErr GetFinderInsertionLocationAlias(AliasHandle* alias) {
    FSRef location = {};
    if (OSStatus status = GetFinderInsertionLocationFSRef(&location); status != noErr)
        return static_cast<OSErr>(status);
    return FSNewAlias(nullptr, &location, alias);
}

Boolean MyIdleFunction(EventRecord*, SInt32* sleepTime, RgnHandle* mouseRgn) {
    if (sleepTime)
        *sleepTime = 30;
    if (mouseRgn)
        *mouseRgn = nullptr;
    return false;
}
