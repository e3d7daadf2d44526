/*
 * Answers the get-data events that the plug-in sends to the Finder, using values a test keeps in a
 * StagedFinder. Places are handed out as object specifiers carrying a path; a later event asking
 * for such an object as a file reference sends the path back, and it becomes an FSRef. One handler
 * receives all these events, counts them and chooses the answer. It works through the pointer
 * given to stageFinder, so changed values apply from the next event on, and the object must live
 * until unstageFinder.
 */
#include "StagedFinder.h"

#include "AE/AEBuild.h"
#include "AE/AEObjects.h"
#include "AE/AppleEvents.h"
#include "CarbonCore/Files.h"
#include "CarbonCore/MacErrors.h"

#include <climits>

namespace {

// Expects a specifier as made by makeItemSpecifier, with the path as its key data.
OSErr answerFileReference(const AEDesc& specifier, AppleEvent* reply) {
    char path[PATH_MAX] = {};
    DescType actualType = 0;
    Size actualSize = 0;
    if (OSErr status = AEGetKeyPtr(&specifier, keyAEKeyData, typeChar, &actualType, path,
                                   sizeof path - 1, &actualSize);
        status != noErr)
        return status;
    FSRef item = {};
    if (OSStatus status = FSPathMakeRef(reinterpret_cast<const UInt8*>(path), &item, nullptr);
        status != noErr)
        return static_cast<OSErr>(status);
    return AEPutParamPtr(reply, keyDirectObject, typeFSRef, &item, sizeof item);
}

OSErr answerInsertionLocation(const StagedFinder& finder, AppleEvent* reply) {
    if (!finder.insertionLocation)
        return errAENoSuchObject;
    AEDescList answer = {typeNull, nullptr};
    AECreateList(nullptr, 0, false, &answer);
    // Index 0 is the staged location and each further one is "/". With extraListItems at 0 the
    // list has one item, with 2 it has three.
    for (int index = 0; index <= finder.extraListItems; ++index) {
        AEDesc specifier = makeItemSpecifier(index ? "/" : *finder.insertionLocation);
        // Position 0 appends. The list keeps a copy, so the specifier can be disposed of in each
        // round.
        AEPutDesc(&answer, 0, &specifier);
        AEDisposeDesc(&specifier);
    }
    OSErr status = AEPutParamDesc(reply, keyDirectObject, &answer);
    AEDisposeDesc(&answer);
    return status;
}

// Unlike the insertion location, the window's target is a single specifier and not a list.
OSErr answerWindowTarget(const StagedFinder& finder, AppleEvent* reply) {
    if (!finder.windowTarget)
        return errAENoSuchObject;
    AEDesc specifier = makeItemSpecifier(*finder.windowTarget);
    OSErr status = AEPutParamDesc(reply, keyDirectObject, &specifier);
    AEDisposeDesc(&specifier);
    return status;
}

OSErr handleGetData(const AppleEvent* event, AppleEvent* reply, SRefCon refcon) {
    auto* finder = static_cast<StagedFinder*>(refcon);
    // Counted before anything is looked at, so questions that end in an error count too.
    ++finder->questions;
    AEDesc object = {typeNull, nullptr};
    if (OSErr status = AEGetParamDesc(event, keyDirectObject, typeWildCard, &object);
        status != noErr)
        return status;
    DescType wanted = 0, property = 0, actualType = 0;
    Size actualSize = 0;
    OSErr status = errAENoSuchObject;
    // A requested type marks the second step, turning a specifier into a file reference; other
    // types are refused. Without one, the key data is read as a property code: 'pins' gets the
    // insertion location, 'fvtg' the window's target. Anything else keeps errAENoSuchObject.
    if (AEGetParamPtr(event, keyAERequestedType, typeType, &actualType, &wanted, sizeof wanted,
                      &actualSize) == noErr) {
        status = wanted == typeFSRef ? answerFileReference(object, reply) : errAECoercionFail;
    } else if (AEGetKeyPtr(&object, keyAEKeyData, typeType, &actualType, &property, sizeof property,
                           &actualSize) == noErr) {
        if (property == 'pins')
            status = answerInsertionLocation(*finder, reply);
        else if (property == 'fvtg')
            status = answerWindowTarget(*finder, reply);
    }
    AEDisposeDesc(&object);
    return status;
}

} // namespace

// The last argument puts the handler into this application's own table and not the system's;
// unstageFinder has to name the same table to remove it.
void stageFinder(StagedFinder* finder) {
    AEInstallEventHandler(kAECoreSuite, kAEGetData, handleGetData, finder, false);
}

void unstageFinder() {
    AERemoveEventHandler(kAECoreSuite, kAEGetData, handleGetData, false);
}

// The caller disposes of the result. The @ in the format takes its data from the name descriptor,
// and the null container stands for the application itself. The path serves as the item's name,
// which answerFileReference reads back.
AEDesc makeItemSpecifier(const std::string& path) {
    AEDesc name = {typeNull, nullptr};
    AECreateDesc(typeChar, path.data(), static_cast<Size>(path.size()), &name);
    AEDesc specifier = {typeNull, nullptr};
    AEBuildDesc(&specifier, nullptr, "obj {form:'name',want:type('cobj'),seld:@,from:'null'()}",
                &name);
    AEDisposeDesc(&name);
    return specifier;
}
