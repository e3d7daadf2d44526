/*
 * Follows a symbolic link by turning the item into a path and back into an FSRef.
 */
#include "ContextExtractTargetFolder.h"

#include "CarbonCore/MacErrors.h"
#include "LaunchServices/LSInfo.h"

#include <climits>

bool Link_GetFolder(const FSRef& item, FSRef* folder) {
    LSItemInfoRecord info = {};
    if (LSCopyItemInfoForRef(&item, kLSRequestBasicFlagsOnly, &info) != noErr ||
        !(info.flags & kLSItemInfoIsSymlink))
        return false;
    UInt8 path[PATH_MAX];
    if (FSRefMakePath(&item, path, sizeof path) != noErr)
        return false;
    FSRef leadsTo = {};
    Boolean isDirectory = false;
    // FSPathMakeRef follows a link at the path's end. A broken link, or one to a file, gives false
    // and leaves folder untouched.
    if (FSPathMakeRef(path, &leadsTo, &isDirectory) != noErr || !isDirectory)
        return false;
    *folder = leadsTo;
    return true;
}
