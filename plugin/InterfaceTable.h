// The contextual-menu interface of the plug-in object: one constant table shared by every
// instance, and the entries it holds. The entries are reached only through the table.
#pragma once

#include "HIToolbox/ContextualMenuPlugins.h"

extern const ContextualMenuInterfaceStruct gInterfaceFunctions;

// The component model's methods.
HRESULT Tondra_QueryInterface(void* thisInstance, REFIID interfaceID, LPVOID* result);
ULONG Tondra_AddRef(void* thisInstance);
ULONG Tondra_Release(void* thisInstance);

// The contextual menu's methods.
OSStatus Tondra_ExamineContext(void* thisInstance, const AEDesc* context, AEDescList* commandList);
OSStatus Tondra_HandleSelection(void* thisInstance, AEDesc* context, SInt32 commandID);
void Tondra_PostMenuCleanup(void* thisInstance);
