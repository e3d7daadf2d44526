/*
 * Runs an event through the handler table and prepares the reply that the handler fills. A caller
 * that wants an answer calls makeReplyEvent first and passes the result to dispatchEvent;
 * otherwise it passes the null descriptor. The handler's status is both returned and, on failure,
 * recorded in the reply.
 */
#include "Dispatch.h"

#include "DescData.h"
#include "EventHandlerTable.h"

#include "AE/ProcessSerialNumber.h"
#include "CarbonCore/MacErrors.h"

namespace AE {

namespace {

void answerFailure(AppleEvent& reply, OSErr status) {
    if (reply.descriptorType != typeAppleEvent)
        return;
    // An error number that the handler stored itself is kept, even when it differs from the status
    // it returned.
    if (AESizeOfParam(&reply, keyErrorNumber, nullptr, nullptr) == noErr)
        return;
    SInt32 number = status;
    AEPutParamPtr(&reply, keyErrorNumber, typeSInt32, &number, sizeof number);
}

} // namespace

OSErr makeReplyEvent(const AppleEvent& event, AppleEvent& reply) {
    AEReturnID returnID = 0;
    AETransactionID transactionID = kAnyTransactionID;
    if (OSErr status = AEGetAttributePtr(&event, keyReturnIDAttr, typeSInt16, nullptr, &returnID,
                                         sizeof returnID, nullptr))
        return status;
    // The transaction ID is optional: when the event has none, kAnyTransactionID stays in place. A
    // missing return ID ends the call above, since the reply could not be matched to its event.
    AEGetAttributePtr(&event, keyTransactionIDAttr, typeSInt32, nullptr, &transactionID,
                      sizeof transactionID, nullptr);
    ProcessSerialNumber sender{0, kCurrentProcess};
    AEAddressDesc address;
    if (OSErr status = AECreateDesc(typeProcessSerialNumber, &sender, sizeof sender, &address))
        return status;
    // The status is held back so that the address is disposed of on failure too.
    OSErr status =
        AECreateAppleEvent(kCoreEventClass, kAEAnswer, &address, returnID, transactionID, &reply);
    AEDisposeDesc(&address);
    return status;
}

OSErr dispatchEvent(const AppleEvent& event, AppleEvent& reply) {
    AEEventClass eventClass = 0;
    AEEventID eventID = 0;
    if (OSErr status = AEGetAttributePtr(&event, keyEventClassAttr, typeType, nullptr, &eventClass,
                                         sizeof eventClass, nullptr))
        return status;
    if (OSErr status = AEGetAttributePtr(&event, keyEventIDAttr, typeType, nullptr, &eventID,
                                         sizeof eventID, nullptr))
        return status;
    auto installed = handlerFor(eventClass, eventID);
    OSErr status =
        installed ? installed->handler(&event, &reply, installed->refcon) : errAEEventNotHandled;
    if (status)
        answerFailure(reply, status);
    return status;
}

} // namespace AE
