// What the contextual-menu plug-ins of the tests have in common: the object their factory hands
// the host (the interface table and a reference count, counted as an instance of the factory)
// and menu entries whose titles are new strings handed over to the host. Header-only: each
// plug-in is a module of its own.
#pragma once

#include "AE/AEDataModel.h"
#include "HIToolbox/ContextualMenuPlugins.h"

#include <string>

namespace TestPlugIn {

struct Instance {
    const ContextualMenuInterfaceStruct* interface;
    UInt32 referenceCount;
};

template <CFUUIDRef (*factoryID)()> struct Object {
    static ULONG addRef(void* self) { return ++static_cast<Instance*>(self)->referenceCount; }

    static ULONG release(void* self) {
        auto* instance = static_cast<Instance*>(self);
        if (--instance->referenceCount != 0)
            return instance->referenceCount;
        delete instance;
        CFPlugInRemoveInstanceForFactory(factoryID());
        return 0;
    }

    static HRESULT queryInterface(void* self, REFIID interfaceID, LPVOID* result) {
        CFUUIDRef requested = CFUUIDCreateFromUUIDBytes(nullptr, interfaceID);
        bool known =
            CFEqual(requested, kContextualMenuInterfaceID) || CFEqual(requested, IUnknownUUID);
        CFRelease(requested);
        *result = known ? self : nullptr;
        if (!known)
            return E_NOINTERFACE;
        addRef(self);
        return S_OK;
    }

    // What the factory answers for typeID: a new instance for the contextual-menu type, else
    // nothing.
    static void* create(CFUUIDRef typeID, const ContextualMenuInterfaceStruct* interface) {
        if (!CFEqual(typeID, kContextualMenuTypeID))
            return nullptr;
        CFPlugInAddInstanceForFactory(factoryID());
        return new Instance{interface, 1};
    }
};

inline void putTitle(AERecord* record, const std::string& title) {
    CFStringRef text = CFStringCreateWithCString(nullptr, title.c_str(), kCFStringEncodingUTF8);
    AEPutParamPtr(record, keyAEName, typeCFStringRef, &text, sizeof text);
}

inline void appendCommand(AEDescList* list, const std::string& title, SInt32 commandID) {
    AERecord record = {typeNull, nullptr};
    AECreateList(nullptr, 0, true, &record);
    putTitle(&record, title);
    AEPutParamPtr(&record, keyContextualMenuCommandID, typeSInt32, &commandID, sizeof commandID);
    AEPutDesc(list, 0, &record);
    AEDisposeDesc(&record);
}

inline void appendSubmenu(AEDescList* list, const std::string& title, const AEDescList& commands) {
    AERecord record = {typeNull, nullptr};
    AECreateList(nullptr, 0, true, &record);
    putTitle(&record, title);
    AEPutParamDesc(&record, keyContextualMenuSubmenu, &commands);
    AEPutDesc(list, 0, &record);
    AEDisposeDesc(&record);
}

} // namespace TestPlugIn
