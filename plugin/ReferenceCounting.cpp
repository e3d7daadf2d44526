#include "InterfaceTable.h"
#include "TondraCMInstance.h"

#include <cstdlib>

ULONG Tondra_AddRef(void* thisInstance) {
    auto* instance = static_cast<TondraCMInstance*>(thisInstance);
    return ++instance->referenceCount;
}

// The last release frees the instance and withdraws it from its factory, after which the host
// may unload the bundle.
ULONG Tondra_Release(void* thisInstance) {
    auto* instance = static_cast<TondraCMInstance*>(thisInstance);
    if (--instance->referenceCount != 0)
        return instance->referenceCount;

    CFUUIDRef factoryID = instance->factoryID;
    std::free(instance);
    if (factoryID) {
        CFPlugInRemoveInstanceForFactory(factoryID);
        CFRelease(factoryID);
    }
    return 0;
}
