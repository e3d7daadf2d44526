/*
 * Takes the one clicked item and replaces it by the folder it links to, if any.
 */
#include "ContextExtractTargetFolder.h"

#include "CarbonCore/MacErrors.h"

OSErr Context_ExtractPasteFolder(const AEDesc* context, FSRef* folder) {
    FSRef item = {};
    if (OSErr status = Context_ExtractTargetFolder(context, &item); status != noErr)
        return status;
    if (!Link_GetFolder(item, folder))
        *folder = item;
    return noErr;
}
