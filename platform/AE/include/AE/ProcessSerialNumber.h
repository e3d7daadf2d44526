// Process serial numbers name processes for the Process Manager and as Apple Event targets.
// On Linux a process's number is {0, pid}; {0, 2} names the calling process.
#pragma once

#include "CarbonCore/MacTypes.h"

struct ProcessSerialNumber {
    UInt32 highLongOfPSN;
    UInt32 lowLongOfPSN;
};
using ProcessSerialNumberPtr = ProcessSerialNumber*;

inline constexpr UInt32 kNoProcess = 0;
inline constexpr UInt32 kSystemProcess = 1;
inline constexpr UInt32 kCurrentProcess = 2;
