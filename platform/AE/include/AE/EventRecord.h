// The event record and region handle that an Apple Event idle function receives while a send
// waits for its reply. There is no system event queue here: the record is always a null event.
#pragma once

#include "CarbonCore/MacTypes.h"

using EventKind = UInt16;
using EventModifiers = UInt16;

inline constexpr EventKind nullEvent = 0;

struct EventRecord {
    EventKind what;
    UInt32 message;
    UInt32 when;
    Point where;
    EventModifiers modifiers;
};

struct OpaqueRgnHandle;
using RgnHandle = OpaqueRgnHandle*;
