/*
 * Reads the file reference of a context that holds exactly one item.
 */
#include "ContextExtractTargetFolder.h"

#include "CarbonCore/MacErrors.h"

OSErr Context_ExtractTargetFolder(const AEDesc* context, FSRef* destination) {
    long count = 0;
    if (context && context->descriptorType == typeAEList) {
        if (OSErr status = AECountItems(context, &count); status != noErr)
            return status;
    }
    // A null context or one that is no list still has count 0 and is refused here, like an empty
    // list.
    if (count != 1)
        return paramErr;
    AEKeyword keyword = 0;
    DescType actualType = 0;
    Size actualSize = 0;
    return AEGetNthPtr(context, 1, typeFSRef, &keyword, &actualType, destination, sizeof(FSRef),
                       &actualSize);
}
