/*
 * Moves times between the Unix epoch and the 1904 epoch, splitting the seconds into a 16-bit high
 * and a 32-bit low part.
 */
#include "MacDates.h"

UTCDateTime UTCDateTimeFromUnix(SInt64 seconds, UInt32 nanoseconds) {
    SInt64 macSeconds = seconds + kSecondsFrom1904To1970;
    if (macSeconds < 0)
        return UTCDateTime{};
    UTCDateTime date;
    date.highSeconds = static_cast<UInt16>(macSeconds >> 32);
    date.lowSeconds = static_cast<UInt32>(macSeconds);
    // The fraction counts 1/65536 seconds: 500000000 ns becomes 32768 and converts back exactly.
    // Other values round down.
    date.fraction = static_cast<UInt16>((UInt64(nanoseconds) << 16) / 1000000000);
    return date;
}

timespec TimespecFromUTCDateTime(const UTCDateTime& date) {
    SInt64 macSeconds = (SInt64(date.highSeconds) << 32) | date.lowSeconds;
    timespec time{};
    time.tv_sec = static_cast<time_t>(macSeconds - kSecondsFrom1904To1970);
    time.tv_nsec = static_cast<long>((UInt64(date.fraction) * 1000000000) >> 16);
    return time;
}

UInt32 MacSecondsFromUnix(SInt64 seconds) {
    SInt64 macSeconds = seconds + kSecondsFrom1904To1970;
    // The last Unix second that fits is 4294967295 - 2082844800 = 2212122495.
    if (macSeconds < 0 || macSeconds > SInt64(UINT32_MAX))
        return 0;
    return static_cast<UInt32>(macSeconds);
}
