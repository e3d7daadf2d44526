/*
 * Looks the Finder up on each call and addresses the event by its serial number, so a relaunched
 * Finder is still reached.
 */
#include "FinderQueries.h"
#include "FinderQuery.h"

#include "AE/AEBuild.h"

OSStatus FinderQuery_Build(const char* format, AppleEvent* event) {
    ProcessSerialNumber finder = {};
    if (OSErr status = GetFinderPSN(&finder); status != noErr)
        return status;
    return AEBuildAppleEvent(kAECoreSuite, kAEGetData, typeProcessSerialNumber, &finder,
                             sizeof finder, kAutoGenerateReturnID, kAnyTransactionID, event,
                             nullptr, format);
}
