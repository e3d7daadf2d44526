/*
 * Answers a get-data event: it resolves the direct parameter to an object, makes that object's
 * natural value, coerces this to the requested type and puts it in the reply. The natural value is
 * a specifier for an item, a list of one specifier for the insertion location, and text for a
 * comment. The window arrives as the handler's reference constant, which must point to a
 * FrontWindow.
 */
#include "FinderItemSpecifier.h"
#include "FinderObject.h"
#include "ItemComments.h"
#include "ScriptingHandlers.h"
#include "UnicodeTextDesc.h"

#include "AE/AECppSupport.h"
#include "CarbonCore/Files.h"
#include "CarbonCore/MacErrors.h"

namespace {

// The item named: a symbolic link is the link itself.
OSErr itemReference(const std::string& path, AEDesc* value) {
    FSRef reference;
    if (OSStatus status =
            FSPathMakeRefWithOptions(reinterpret_cast<const UInt8*>(path.c_str()),
                                     kFSPathMakeRefDoNotFollowLeafSymlink, &reference, nullptr))
        return static_cast<OSErr>(status);
    return AECreateDesc(typeFSRef, &reference, sizeof reference, value);
}

// The insertion location is answered as a list of one specifier, as the Finder does when it
// could name several.
OSErr insertionLocationList(const std::string& path, AEDesc* value) {
    ScopedAEDesc specifier;
    if (OSErr status = makeFinderItemSpecifier(path, specifier.get()))
        return status;
    if (OSErr status = AECreateList(nullptr, 0, false, value))
        return status;
    // Index 0 appends to the list.
    return AEPutDesc(value, 0, specifier.get());
}

OSErr commentText(const std::string& path, AEDesc* value) {
    std::string comment;
    if (OSErr status = readItemComment(path, &comment))
        return status;
    return makeUnicodeTextDesc(comment, value);
}

OSErr valueOf(const FinderObject& object, DescType requestedType, AEDesc* value) {
    using Kind = FinderObject::Kind;
    // A file reference is made straight from the path, before the switch, because the insertion
    // location would otherwise become a list and an item a specifier, leaving coercion to get the
    // reference from those.
    bool isItem = object.kind == Kind::Item || object.kind == Kind::InsertionLocation;
    if (isItem && requestedType == typeFSRef)
        return itemReference(object.path, value);
    switch (object.kind) {
    case Kind::InsertionLocation:
        return insertionLocationList(object.path, value);
    case Kind::Item:
        return makeFinderItemSpecifier(object.path, value);
    case Kind::Comment:
        return commentText(object.path, value);
    case Kind::Application:
    case Kind::FrontWindow:
        break;
    }
    return errAENoSuchObject;
}

// Any other requested type is the value coerced, when the Apple Event Manager knows how.
OSErr coerceToRequestedType(DescType requestedType, AEDesc* value) {
    if (requestedType == typeWildCard || requestedType == value->descriptorType)
        return noErr;
    ScopedAEDesc coerced;
    // The old value is disposed of after the coercion has succeeded, so a failure leaves it intact
    // for its owner. release then hands the new data over without a second disposal.
    if (OSErr status = AECoerceDesc(value, requestedType, coerced.get()))
        return status;
    AEDisposeDesc(value);
    *value = coerced.release();
    return noErr;
}

} // namespace

OSErr handleGetData(const AppleEvent* event, AppleEvent* reply, SRefCon window) {
    FinderObject object;
    if (OSErr status =
            resolveDirectObject(event, *static_cast<const FrontWindow*>(window), &object))
        return status;

    DescType requestedType = typeWildCard;
    DescType actualType;
    Size actualSize;
    // When the event asks for no type, requestedType keeps typeWildCard and the value goes out in
    // its natural form, so the status is not looked at.
    AEGetParamPtr(event, keyAERequestedType, typeType, &actualType, &requestedType,
                  sizeof requestedType, &actualSize);

    ScopedAEDesc value;
    OSErr status = valueOf(object, requestedType, value.get());
    if (!status)
        status = coerceToRequestedType(requestedType, value.get());
    // A null reply means that the sender wants none; the value has still been worked out, so its
    // errors are returned all the same.
    if (!status && reply->descriptorType != typeNull)
        status = AEPutParamDesc(reply, keyDirectObject, value.get());
    return status;
}
