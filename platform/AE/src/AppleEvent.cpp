// Creating Apple events and reading and writing their attributes.
#include "AE/AppleEvents.h"

#include "Container.h"
#include "ItemAccess.h"

#include "CarbonCore/MacErrors.h"

#include <atomic>

using namespace AE;

namespace {

// Return IDs run from 1 to 32767 and start over; 0 and negative values are never generated.
AEReturnID nextReturnID() {
    // One counter serves the whole process, and it is atomic so that threads creating events at
    // the same moment draw different values.
    static std::atomic<std::uint32_t> counter{0};
    // fetch_add returns the value before the increment: 0 gives 1, 32766 gives 32767, and 32767
    // starts over at 1. When the 32-bit counter itself wraps, the sequence jumps from 4 back to 1,
    // still inside the range.
    return static_cast<AEReturnID>(counter.fetch_add(1) % 32767 + 1);
}

// Stops at the first failure and leaves the event partly filled; the caller has to dispose of it.
OSErr putAttributes(AppleEvent& event, AEEventClass eventClass, AEEventID eventID,
                    const AEAddressDesc* target, AEReturnID returnID,
                    AETransactionID transactionID) {
    if (OSErr status =
            AEPutAttributePtr(&event, keyEventClassAttr, typeType, &eventClass, sizeof eventClass))
        return status;
    if (OSErr status =
            AEPutAttributePtr(&event, keyEventIDAttr, typeType, &eventID, sizeof eventID))
        return status;
    // An event may be created without a target. AESend then refuses it with
    // errAEUnknownAddressType until a keyAddressAttr attribute is put.
    if (target) {
        if (OSErr status = AEPutAttributeDesc(&event, keyAddressAttr, target))
            return status;
    }
    // The return ID is stored as a 16-bit number and the transaction ID below as a 32-bit one, so
    // each type code has to match the size of the variable passed with it.
    if (OSErr status =
            AEPutAttributePtr(&event, keyReturnIDAttr, typeSInt16, &returnID, sizeof returnID))
        return status;
    return AEPutAttributePtr(&event, keyTransactionIDAttr, typeSInt32, &transactionID,
                             sizeof transactionID);
}

} // namespace

OSErr AECreateAppleEvent(AEEventClass eventClass, AEEventID eventID, const AEAddressDesc* target,
                         AEReturnID returnID, AETransactionID transactionID, AppleEvent* result) {
    if (!result)
        return paramErr;
    *result = nullDescriptor();
    // Only kAutoGenerateReturnID is replaced. Any other value, including 0 and other negatives, is
    // stored as given, so uniqueness is then up to the caller.
    if (returnID == kAutoGenerateReturnID)
        returnID = nextReturnID();
    // The event is assembled in a local and copied to result once all its attributes are in, so
    // the caller sees either a complete event or the null descriptor.
    AppleEvent event;
    if (OSErr status = makeDescriptor(typeAppleEvent, emptyContainer(ContainerKind::Event), event))
        return status;
    if (OSErr status = putAttributes(event, eventClass, eventID, target, returnID, transactionID)) {
        // The local descriptor has no destructor to release its data, so a half-filled event has
        // to be disposed by hand.
        AEDisposeDesc(&event);
        return status;
    }
    *result = event;
    return noErr;
}

// Uses the same lookup as parameters but in the attributes section, so a parameter with this
// keyword is not found here.
OSErr AEGetAttributePtr(const AppleEvent* event, AEKeyword keyword, DescType desiredType,
                        DescType* typeCode, void* dataPtr, Size maximumSize, Size* actualSize) {
    return getKeyedBytes(event, Section::Attributes, keyword, desiredType, typeCode, dataPtr,
                         maximumSize, actualSize);
}

OSErr AEGetAttributeDesc(const AppleEvent* event, AEKeyword keyword, DescType desiredType,
                         AEDesc* result) {
    return getKeyedDescriptor(event, Section::Attributes, keyword, desiredType, result);
}

OSErr AEPutAttributePtr(AppleEvent* event, AEKeyword keyword, DescType typeCode,
                        const void* dataPtr, Size dataSize) {
    // The same rule as for parameters: size 0 needs no pointer, and a negative size must be caught
    // before it is cast to size_t.
    if (dataSize < 0 || (dataSize > 0 && !dataPtr))
        return paramErr;
    Bytes data{static_cast<const std::uint8_t*>(dataPtr), static_cast<size_t>(dataSize)};
    return putKeyed(event, Section::Attributes, keyword, typeCode,
                    typeCode == typeNull ? Bytes{} : data);
}

// Puts the descriptor under its own type. AECreateAppleEvent relies on this for the target, whose
// address type must survive for AESend to resolve it.
OSErr AEPutAttributeDesc(AppleEvent* event, AEKeyword keyword, const AEDesc* desc) {
    if (!desc)
        return paramErr;
    return putKeyed(event, Section::Attributes, keyword, desc->descriptorType, dataOf(*desc));
}
