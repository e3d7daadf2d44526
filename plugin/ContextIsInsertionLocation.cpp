/*
 * Compares the single clicked item with the Finder's insertion location, printing the URLs of
 * both.
 */
#include "ContextExtractTargetFolder.h"
#include "FinderQueries.h"
#include "SelectionAnalysis.h"

#include "CarbonCore/MacErrors.h"
#include "CoreFoundation/CFURL.h"

namespace {

void showURL(const FSRef& item) {
    CFURLRef url = CFURLCreateFromFSRef(nullptr, &item);
    if (!url)
        return;
    CFShow(url);
    CFRelease(url);
}

} // namespace

bool Context_IsInsertionLocation(const AEDesc* context) {
    FSRef item = {};
    // Checked first, so a click on several items costs no round trip to the Finder.
    if (Context_ExtractTargetFolder(context, &item) != noErr)
        return false;
    showURL(item);
    FSRef location = {};
    if (GetFinderInsertionLocationFSRef(&location) != noErr)
        return false;
    showURL(location);
    // Any comparison failure also counts as a different place.
    return FSCompareFSRefs(&item, &location) == noErr;
}
