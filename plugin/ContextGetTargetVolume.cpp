/*
 * Finds the volume a paste would land on, following a clicked link to its folder; 0 means that it
 * could not be determined.
 */
#include "ContextExtractTargetFolder.h"
#include "SelectionAnalysis.h"

#include "CarbonCore/MacErrors.h"

#include <cstdio>

FSVolumeRefNum Context_GetTargetVolume(const AEDesc* context) {
    FSRef destination = {};
    if (Context_ExtractPasteFolder(context, &destination) != noErr)
        return 0;
    FSCatalogInfo info = {};
    if (OSErr status =
            FSGetCatalogInfo(&destination, kFSCatInfoVolume, &info, nullptr, nullptr, nullptr);
        status != noErr) {
        // Only this failure is printed; an unsuitable context gives 0 silently.
        std::printf("FSGetCatalogInfo: %d\n", status);
        return 0;
    }
    return info.volume;
}
