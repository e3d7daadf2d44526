#include "RemoteTransport.h"

#include "CarbonCore/MacErrors.h"

namespace AE {

OSErr sendToOtherProcess(const AppleEvent&, const AEAddressDesc&, AppleEvent& reply, AESendMode,
                         SInt32, AEIdleUPP) {
    reply = AEDesc{typeNull, nullptr};
    return procNotFound;
}

} // namespace AE
