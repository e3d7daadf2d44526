// The record behind each plug-in object the host creates.
#pragma once

#include "HIToolbox/ContextualMenuPlugins.h"

struct TondraCMInstance {
    // Always gInterfaceFunctions. Being first, it makes a pointer to the instance a pointer to
    // a pointer to the table, which is the form the host calls through.
    const ContextualMenuInterfaceStruct* interface;
    // The plug-in's own factory UUID, retained; the instance is announced under it.
    CFUUIDRef factoryID;
    // 1 when created; the instance is freed when it falls to 0.
    UInt32 referenceCount;
};
