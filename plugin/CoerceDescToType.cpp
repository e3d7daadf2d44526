/*
 * Has the Finder do the coercion: desc travels as the direct object of a get-data event that
 * requests toType, and the direct object of the reply becomes the result.
 */
#include "FinderEvent.h"
#include "FinderQueries.h"

OSErr CoerceDescToType(const AEDesc* desc, DescType toType, AEDesc* result) {
    ProcessSerialNumber finder = {};
    if (OSErr status = GetFinderPSN(&finder); status != noErr)
        return status;
    AEAddressDesc target = {typeNull, nullptr};
    if (OSErr status = AECreateDesc(typeProcessSerialNumber, &finder, sizeof finder, &target);
        status != noErr)
        return status;
    AppleEvent event = {typeNull, nullptr};
    AppleEvent reply = {typeNull, nullptr};
    OSErr status = AECreateAppleEvent(kAECoreSuite, kAEGetData, &target, kAutoGenerateReturnID,
                                      kAnyTransactionID, &event);
    // Each step runs only while status is noErr, so the first failure skips the rest and is what
    // the caller gets.
    if (status == noErr)
        status = AEPutParamDesc(&event, keyDirectObject, desc);
    if (status == noErr)
        status = AEPutParamPtr(&event, keyAERequestedType, typeType, &toType, sizeof toType);
    if (status == noErr)
        status = FinderEvent_Send(&event, &reply);
    if (status == noErr)
        status = AEGetParamDesc(&reply, keyDirectObject, toType, result);
    // Reached after failures too; descriptors never filled are still typeNull, which can be
    // disposed of.
    AEDisposeDesc(&reply);
    AEDisposeDesc(&event);
    AEDisposeDesc(&target);
    return status;
}
