#include "PlugInObject.h"
#include "AgentLaunch.h"
#include "MenuConstruction.h"
#include "SelectionAnalysis.h"

#include "TondraClipboard.h"
#include "TondraCommands.h"
#include "TondraMessages.h"

#include "CarbonCore/MacErrors.h"
#include "HIToolbox/ContextualMenuPlugins.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The record behind each plug-in object the host creates.
struct TondraCMInstance {
    // Always gInterfaceFunctions. Being first, it makes a pointer to the instance a pointer to
    // a pointer to the table, which is the form the host calls through.
    const ContextualMenuInterfaceStruct* interface;
    // The plug-in's own factory UUID, retained; the instance is announced under it.
    CFUUIDRef factoryID;
    // 1 when created; the instance is freed when it falls to 0.
    UInt32 referenceCount;
};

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

// The host's first call on a contextual click: the commands that the clicked items and the
// private clipboard allow are appended to commandList. Always answers noErr; a failure only
// leaves commands out.
OSStatus Tondra_ExamineContext(void*, const AEDesc* context, AEDescList* commandList) {
    CommandAvailability available = Context_GetAvailability(context);
    if (available)
        TDMenu_AppendCommands(available, commandList);
    std::fflush(stdout);
    return noErr;
}

// Paste, Paste Securely and Paste Alias: the message goes to the context's single item, or to
// the folder it leads to when it is a symbolic link. A context that has no such item is no
// paste the menu offered, and ends the command quietly.
OSStatus pasteInto(const AEDesc* context, CFStringRef name) {
    FSRef destination = {};
    if (Context_ExtractPasteFolder(context, &destination) != noErr)
        return noErr;
    return Agent_TickleForTarget(&destination, name);
}

// The host's call when the user picks one of the plug-in's commands: the items are recorded on
// the private clipboard or the destination is taken from the context, and the agent is asked
// to do the work. Answers noErr, or, when the agent's message could not be handed on, the
// reason (Agent_TickleForTarget): the Finder pays no heed to it, a host that can tell its user
// does. Any other failure only ends the command.
OSStatus Tondra_HandleSelection(void*, AEDesc* context, SInt32 commandID) {
    OSStatus status = noErr;
    switch (commandID) {
    case kTondraCmdCut:
    case kTondraCmdCopy:
        Context_StoreInPasteboard(context, commandID);
        Agent_StartIfNotRunning();
        break;
    case kTondraCmdPaste:
        status =
            pasteInto(context, Pasteboard_ContentsWereCut() ? CFSTR(kTondraMoveFilesMessageName)
                                                            : CFSTR(kTondraCopyFilesMessageName));
        break;
    case kTondraCmdPasteSecurely:
        status = pasteInto(context, CFSTR(kTondraMoveSecurelyMessageName));
        break;
    case kTondraCmdPasteAlias:
        status = pasteInto(context, CFSTR(kTondraMakeAliasesMessageName));
        break;
    case kTondraCmdMoveTo:
        Context_StoreInPasteboard(context, commandID);
        status = Agent_TickleForTarget(nullptr, CFSTR(kTondraMoveToMessageName));
        break;
    case kTondraCmdCopyTo:
        Context_StoreInPasteboard(context, commandID);
        status = Agent_TickleForTarget(nullptr, CFSTR(kTondraCopyToMessageName));
        break;
    case kTondraCmdPreferences:
        status = Agent_TickleForTarget(nullptr, CFSTR(kTondraConfigureMessageName));
        break;
    default:
        break;
    }
    std::fflush(stdout);
    return status;
}

// Nothing outlives a call, so there is nothing to clean up once the menu has closed.
void Tondra_PostMenuCleanup(void*) {}

// The contextual-menu interface of the plug-in object: one constant table shared by every
// instance. The entries are reached only through the table.
const ContextualMenuInterfaceStruct gInterfaceFunctions = {
    nullptr, // reserved
    Tondra_QueryInterface,
    Tondra_AddRef,
    Tondra_Release,
    Tondra_ExamineContext,
    Tondra_HandleSelection,
    Tondra_PostMenuCleanup,
};

} // namespace

extern "C" void* TondraCMFactory(CFAllocatorRef, CFUUIDRef typeID) {
    if (!CFEqual(typeID, kContextualMenuTypeID))
        return nullptr;

    auto* instance = static_cast<TondraCMInstance*>(std::malloc(sizeof(TondraCMInstance)));
    if (!instance)
        return nullptr;

    instance->interface = &gInterfaceFunctions;
    instance->factoryID = static_cast<CFUUIDRef>(CFRetain(kTondraCMFactoryID));
    CFPlugInAddInstanceForFactory(instance->factoryID);
    instance->referenceCount = 1;
    return instance;
}
