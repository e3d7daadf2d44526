/*
 * Handles a set-data event: resolves the object named by the direct parameter, converts the data
 * parameter to UTF-8 and stores it as the item's comment.
 */
#include "FinderObject.h"
#include "ItemComments.h"
#include "ScriptingHandlers.h"
#include "UnicodeTextDesc.h"

#include "AE/AECppSupport.h"
#include "CarbonCore/MacErrors.h"

OSErr handleSetData(const AppleEvent* event, AppleEvent*, SRefCon window) {
    FinderObject object;
    if (OSErr status =
            resolveDirectObject(event, *static_cast<const FrontWindow*>(window), &object))
        return status;
    // Checked before the data is read, so a wrong target is refused whatever the data holds.
    if (object.kind != FinderObject::Kind::Comment)
        return errAEWriteDenied;

    ScopedAEDesc data;
    if (OSErr status = AEGetParamDesc(event, keyAEData, typeWildCard, data.get()))
        return status;
    std::optional<std::string> comment = utf8OfTextDesc(*data);
    if (!comment)
        return errAEWrongDataType;
    // Empty text removes the comment instead of storing an empty one.
    return writeItemComment(object.path, *comment);
}
