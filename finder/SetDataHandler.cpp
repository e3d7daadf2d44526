#include "FinderObject.h"
#include "ItemComments.h"
#include "ScriptingHandlers.h"
#include "UnicodeTextDesc.h"

#include "CarbonCore/MacErrors.h"

OSErr handleSetData(const AppleEvent* event, AppleEvent*, SRefCon window) {
    AEDesc direct = {typeNull, nullptr};
    if (OSErr status = AEGetParamDesc(event, keyDirectObject, typeWildCard, &direct))
        return status;
    FinderObject object;
    OSErr status = resolveFinderObject(direct, *static_cast<const FrontWindow*>(window), &object);
    AEDisposeDesc(&direct);
    if (status)
        return status;
    if (object.kind != FinderObject::Kind::Comment)
        return errAEWriteDenied;

    AEDesc data = {typeNull, nullptr};
    if (OSErr dataStatus = AEGetParamDesc(event, keyAEData, typeWildCard, &data))
        return dataStatus;
    std::optional<std::string> comment = utf8OfTextDesc(data);
    AEDisposeDesc(&data);
    if (!comment)
        return errAEWrongDataType;
    return writeItemComment(object.path, *comment);
}
