/*
 * Tells whether the click is on exactly one item and that item is a volume.
 */
#include "ContextExtractTargetFolder.h"
#include "SelectionAnalysis.h"

#include "CarbonCore/MacErrors.h"

bool Context_IsSingleVolume(const AEDesc* context) {
    FSRef item = {};
    if (Context_ExtractTargetFolder(context, &item) != noErr)
        return false;
    FSCatalogInfo info = {};
    if (FSGetCatalogInfo(&item, kFSCatInfoNodeFlags | kFSCatInfoParentDirID, &info, nullptr,
                         nullptr, nullptr) != noErr)
        return false;
    // The root directory of a volume is the directory whose parent ID is fsRtParID.
    return (info.nodeFlags & kFSNodeIsDirectoryMask) && info.parentDirID == fsRtParID;
}
