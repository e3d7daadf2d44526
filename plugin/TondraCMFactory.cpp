/*
 * Allocates the instance with malloc, which Tondra_Release matches with free, and registers it
 * with CFPlugIn until that last release.
 */
#include "TondraCMFactory.h"
#include "InterfaceTable.h"
#include "TondraCMInstance.h"

#include <cstdlib>

extern "C" void* TondraCMFactory(CFAllocatorRef, CFUUIDRef typeID) {
    if (!CFEqual(typeID, kContextualMenuTypeID))
        return nullptr;

    auto* instance = static_cast<TondraCMInstance*>(std::malloc(sizeof(TondraCMInstance)));
    if (!instance)
        return nullptr;

    instance->interface = &gInterfaceFunctions;
    // The constant UUID is not owned by its caller; this retain is balanced by the CFRelease in
    // Tondra_Release.
    instance->factoryID = static_cast<CFUUIDRef>(CFRetain(kTondraCMFactoryID));
    CFPlugInAddInstanceForFactory(instance->factoryID);
    instance->referenceCount = 1;
    return instance;
}
