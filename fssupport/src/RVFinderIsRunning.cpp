// Whether the Finder that the comment events are addressed to runs now.
#include "fssupport/FinderComment.h"

#include "AE/AECppSupport.h"
#include "CarbonCore/MacErrors.h"

// Says no only when no Finder is found: when it cannot tell, the events themselves find out.
Boolean RVFinderIsRunning() {
    OSType finder = kFinderCreatorType;
    ScopedAEDesc address;
    if (AECreateDesc(typeApplSignature, &finder, sizeof finder, address.get()) != noErr)
        return true;
    return AEFindTarget(address.get()) != procNotFound;
}
