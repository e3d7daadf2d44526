#include "InterfaceTable.h"
#include "TondraCMInstance.h"

// One object answers both the contextual-menu interface and IUnknown; a successful query is a
// new reference to it.
HRESULT Tondra_QueryInterface(void* thisInstance, REFIID interfaceID, LPVOID* result) {
    auto* instance = static_cast<TondraCMInstance*>(thisInstance);
    CFUUIDRef requested = CFUUIDCreateFromUUIDBytes(nullptr, interfaceID);

    HRESULT status = E_NOINTERFACE;
    *result = nullptr;
    if (CFEqual(requested, kContextualMenuInterfaceID) || CFEqual(requested, IUnknownUUID)) {
        instance->interface->AddRef(instance);
        *result = instance;
        status = S_OK;
    }

    if (requested)
        CFRelease(requested);
    return status;
}
