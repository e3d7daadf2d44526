// Reading and writing the big-endian integers of the on-disk Mac formats (AppleDouble, resource
// forks), independent of the host's byte order.
#pragma once

#include "CarbonCore/MacTypes.h"

#include <vector>

namespace BigEndian {

// Needs two readable bytes at p and does no bounds check; the bytes 12 34 (hex) give 0x1234 on any
// host.
inline UInt16 Read16(const UInt8* p) {
    return static_cast<UInt16>(p[0] << 8 | p[1]);
}

inline UInt32 Read24(const UInt8* p) {
    return static_cast<UInt32>(p[0]) << 16 | static_cast<UInt32>(p[1]) << 8 | p[2];
}

inline UInt32 Read32(const UInt8* p) {
    // Each byte is widened to UInt32 before its shift, since a plain byte becomes a signed int and
    // a first byte of 0x80 or more would reach the sign bit.
    return static_cast<UInt32>(p[0]) << 24 | static_cast<UInt32>(p[1]) << 16 |
           static_cast<UInt32>(p[2]) << 8 | p[3];
}

inline void Write16(UInt8* p, UInt16 value) {
    p[0] = static_cast<UInt8>(value >> 8);
    p[1] = static_cast<UInt8>(value);
}

// Only the low 24 bits are stored and the top byte of value is dropped: 0x01020304 writes 02 03
// 04.
inline void Write24(UInt8* p, UInt32 value) {
    p[0] = static_cast<UInt8>(value >> 16);
    p[1] = static_cast<UInt8>(value >> 8);
    p[2] = static_cast<UInt8>(value);
}

inline void Write32(UInt8* p, UInt32 value) {
    p[0] = static_cast<UInt8>(value >> 24);
    p[1] = static_cast<UInt8>(value >> 16);
    p[2] = static_cast<UInt8>(value >> 8);
    p[3] = static_cast<UInt8>(value);
}

inline void Append16(std::vector<UInt8>& out, UInt16 value) {
    out.push_back(static_cast<UInt8>(value >> 8));
    out.push_back(static_cast<UInt8>(value));
}

inline void Append32(std::vector<UInt8>& out, UInt32 value) {
    // The high half goes first to keep the order big-endian: 0x00051607 appends 00 05 16 07.
    Append16(out, static_cast<UInt16>(value >> 16));
    Append16(out, static_cast<UInt16>(value));
}

} // namespace BigEndian
