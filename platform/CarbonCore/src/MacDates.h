// The platform's dates: seconds since 1904-01-01 00:00 UTC.
#pragma once

#include "CarbonCore/Files.h"

#include <ctime>

inline constexpr SInt64 kSecondsFrom1904To1970 = 2082844800;

UTCDateTime UTCDateTimeFromUnix(SInt64 seconds, UInt32 nanoseconds);
timespec TimespecFromUTCDateTime(const UTCDateTime& date);

// Whole seconds in 32 bits, as older records keep dates; 0 outside their range.
UInt32 MacSecondsFromUnix(SInt64 seconds);
