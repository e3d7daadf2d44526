// The bytes behind a descriptor's handle, and making descriptors from bytes.
#pragma once

#include "AE/AEDataModel.h"

#include <cstdint>
#include <span>

namespace AE {

using Bytes = std::span<const std::uint8_t>;

inline AEDesc nullDescriptor() {
    return AEDesc{typeNull, nullptr};
}

// The descriptor's data as it stands; empty for the null descriptor.
Bytes dataOf(const AEDesc& desc);

// A new descriptor holding a copy of bytes. typeNull always gives the null descriptor.
OSErr makeDescriptor(DescType type, Bytes bytes, AEDesc& result);

// Replaces removeLength bytes at offset of the descriptor's data by insert. insert must not
// point into the descriptor's own data.
OSErr spliceData(AEDesc& desc, size_t offset, size_t removeLength, Bytes insert);

// Copies a descriptor's data out: at most maximumSize bytes, the full size in actualSize.
OSErr copyOut(Bytes data, void* dataPtr, Size maximumSize, Size* actualSize);

inline std::uint32_t readBigEndian32(const std::uint8_t* at) {
    return std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 |
           std::uint32_t(at[3]);
}

inline void writeBigEndian32(std::uint8_t* at, std::uint32_t value) {
    at[0] = std::uint8_t(value >> 24);
    at[1] = std::uint8_t(value >> 16);
    at[2] = std::uint8_t(value >> 8);
    at[3] = std::uint8_t(value);
}

} // namespace AE
