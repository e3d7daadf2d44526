// The flattened form of a descriptor, as it travels between processes:
//
//   magic 'AEfl', version 1, descriptor type, data length (big-endian 32-bit), data
//
// The data of lists, records and events is already self-contained, so flattening copies it.
// Unflattening accepts exactly one descriptor filling the whole buffer and checks the framing
// of every nested list, record and event before anything reads it.
#include "WellFormed.h"

#include "CarbonCore/MacErrors.h"

#include <cstring>
#include <limits>

using namespace AE;

namespace {

constexpr std::uint32_t kFlatMagic = 'AEfl';
constexpr std::uint32_t kFlatVersion = 1;
constexpr size_t kFlatHeaderSize = 16;

} // namespace

Size AESizeOfFlattenedDesc(const AEDesc* desc) {
    return desc ? static_cast<Size>(kFlatHeaderSize + dataOf(*desc).size()) : 0;
}

OSStatus AEFlattenDesc(const AEDesc* desc, Ptr buffer, Size bufferSize, Size* actualSize) {
    if (!desc || bufferSize < 0 || (bufferSize > 0 && !buffer))
        return paramErr;
    Bytes data = dataOf(*desc);
    if (data.size() > std::numeric_limits<std::uint32_t>::max())
        return errAECorruptData;
    Size needed = AESizeOfFlattenedDesc(desc);
    if (actualSize)
        *actualSize = needed;
    if (bufferSize < needed)
        return errAEBufferTooSmall;
    auto* out = reinterpret_cast<std::uint8_t*>(buffer);
    writeBigEndian32(out, kFlatMagic);
    writeBigEndian32(out + 4, kFlatVersion);
    writeBigEndian32(out + 8, desc->descriptorType);
    writeBigEndian32(out + 12, static_cast<std::uint32_t>(data.size()));
    if (!data.empty())
        std::memcpy(out + kFlatHeaderSize, data.data(), data.size());
    return noErr;
}

OSStatus AEUnflattenDesc(const void* buffer, Size bufferSize, AEDesc* result) {
    if (!result)
        return paramErr;
    *result = nullDescriptor();
    if (bufferSize < 0 || (bufferSize > 0 && !buffer))
        return paramErr;
    Bytes flat{static_cast<const std::uint8_t*>(buffer), static_cast<size_t>(bufferSize)};
    if (flat.size() < kFlatHeaderSize || readBigEndian32(flat.data()) != kFlatMagic)
        return errAECorruptData;
    if (readBigEndian32(flat.data() + 4) != kFlatVersion)
        return errAENewerVersion;
    DescType type = readBigEndian32(flat.data() + 8);
    size_t length = readBigEndian32(flat.data() + 12);
    if (length != flat.size() - kFlatHeaderSize)
        return errAECorruptData;
    Bytes data = flat.subspan(kFlatHeaderSize);
    if (!isWellFormed(type, data))
        return errAECorruptData;
    return makeDescriptor(type, data, *result);
}
