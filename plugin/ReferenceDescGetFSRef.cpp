/*
 * Checks the size before copying, because AEGetDescData fills at most the size it is given and
 * would cut a longer descriptor short without an error.
 */
#include "ReferenceDesc.h"

#include "CarbonCore/MacErrors.h"

OSErr ReferenceDesc_GetFSRef(const AEDesc* desc, FSRef* ref) {
    if (AEGetDescDataSize(desc) != static_cast<Size>(sizeof(FSRef)))
        return errAECorruptData;
    FSRef copied = {};
    if (OSErr status = AEGetDescData(desc, &copied, sizeof copied); status != noErr)
        return status;
    *ref = copied;
    return noErr;
}
