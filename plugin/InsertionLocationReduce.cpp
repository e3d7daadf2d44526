/*
 * Sorts the item by its Launch Services flags and replaces it by its parent where needed. The
 * Finder is asked for its front window only for packages, which spares other items that round
 * trip.
 */
#include "InsertionLocation.h"

#include "CarbonCore/MacErrors.h"
#include "LaunchServices/LSInfo.h"

namespace {

void replaceByParent(FSRef* item) {
    FSRef parent = {};
    if (FSGetCatalogInfo(item, kFSCatInfoNone, nullptr, nullptr, nullptr, &parent) == noErr)
        *item = parent;
}

bool isFrontWindowTarget(const FSRef& package) {
    FSRef target = {};
    if (!FrontWindow_CopyTarget(&target))
        return true; // unknown: the package is kept
    // Only a definite difference counts; a comparison that fails keeps the package.
    return FSCompareFSRefs(&package, &target) != errFSRefsDifferent;
}

} // namespace

void InsertionLocation_Reduce(FSRef* location) {
    LSItemInfoRecord info = {};
    if (LSCopyItemInfoForRef(location, kLSRequestBasicFlagsOnly, &info) != noErr)
        return;
    if (!(info.flags & kLSItemInfoIsContainer)) {
        replaceByParent(location);
        return;
    }
    if (!(info.flags & kLSItemInfoIsPackage))
        return;
    if (!isFrontWindowTarget(*location))
        replaceByParent(location);
}
