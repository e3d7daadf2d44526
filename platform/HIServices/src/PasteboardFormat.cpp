/*
 * Converts headers and records to and from the bytes of the store, with numbers written low byte
 * first whatever the machine. A record is a fixed header followed directly by its type and then
 * its data. decodeRecord holds the rules for a valid record, and encodeRecord passes its own
 * output through it, so that what is written can be read back. A decoded record views the bytes it
 * came from and must not outlive them.
 */
#include "PasteboardFormat.h"

#include <cstring>
#include <limits>

namespace PasteboardFormat {
namespace {

constexpr UInt8 kMagic[4] = {'T', 'D', 'P', 'B'};
constexpr UInt32 kVersion = 1;

void putLE(UInt8* out, UInt64 value, std::size_t width) {
    // The value 0x0102 at width 4 is written as 02 01 00 00.
    for (std::size_t i = 0; i < width; ++i)
        out[i] = static_cast<UInt8>(value >> (8 * i));
}

UInt64 getLE(const UInt8* in, std::size_t width) {
    UInt64 value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value |= static_cast<UInt64>(in[i]) << (8 * i);
    return value;
}

// Well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool isValidUTF8(std::span<const UInt8> bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        UInt8 lead = bytes[i];
        std::size_t length;
        UInt32 codePoint;
        // An ASCII byte stands for itself. Otherwise the lead byte gives the length and the top
        // bits: C3 A9 has length 2 and starts with 3, and (3 << 6) | 0x29 makes U+00E9.
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end is refused before its bytes are read. i is below the size
        // here, so the subtraction can't wrap.
        if (bytes.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (bytes[i + k] & 0x3F);
        }
        // Indexed by length, these are the lowest code points that need that many bytes. C0 80
        // decodes to 0, below the 0x80 of length 2, and is refused as overlong.
        constexpr UInt32 smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < smallest[length] || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

} // namespace

std::array<UInt8, kHeaderSize> encodeHeader(const Header& header) {
    std::array<UInt8, kHeaderSize> bytes{};
    // The fields end at byte 40; header bytes beyond them, if there are some, stay zero.
    std::memcpy(bytes.data(), kMagic, sizeof kMagic);
    putLE(&bytes[4], kVersion, 4);
    putLE(&bytes[8], header.storeID, 8);
    putLE(&bytes[16], header.generation, 8);
    putLE(&bytes[24], header.ownerToken, 8);
    putLE(&bytes[32], header.recordsLength, 8);
    return bytes;
}

std::optional<Header> decodeHeader(std::span<const UInt8, kHeaderSize> bytes) {
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0 || getLE(&bytes[4], 4) != kVersion)
        return std::nullopt;
    Header header;
    header.storeID = getLE(&bytes[8], 8);
    header.generation = getLE(&bytes[16], 8);
    header.ownerToken = getLE(&bytes[24], 8);
    header.recordsLength = getLE(&bytes[32], 8);
    // A store ID of 0 is never valid. encodeHeader doesn't check it, so whoever fills in the
    // header must supply another value.
    if (header.storeID == 0)
        return std::nullopt;
    return header;
}

std::optional<std::vector<UInt8>> encodeRecord(const Record& record) {
    // The length fields are 4 bytes wide, and putLE would silently drop the upper bits of a longer
    // size.
    if (record.type.empty() || record.type.size() > kMaxFlavorTypeLength ||
        record.data.size() > std::numeric_limits<UInt32>::max())
        return std::nullopt;
    std::vector<UInt8> bytes(kRecordHeaderSize + record.type.size() + record.data.size());
    putLE(&bytes[0], record.itemID, 8);
    putLE(&bytes[8], record.flags, 4);
    putLE(&bytes[12], record.type.size(), 4);
    putLE(&bytes[16], record.data.size(), 4);
    std::memcpy(&bytes[kRecordHeaderSize], record.type.data(), record.type.size());
    // Without data the index would lie one past the end of the vector, and the source pointer may
    // be null, so the copy is skipped.
    if (!record.data.empty())
        std::memcpy(&bytes[kRecordHeaderSize + record.type.size()], record.data.data(),
                    record.data.size());
    // This catches what the first test leaves out: an item ID of 0 and a type that is not valid
    // UTF-8.
    Record check;
    if (!decodeRecord(bytes, check))
        return std::nullopt;
    return bytes;
}

// Gives the number of bytes the record takes, so a caller can step to the next one; bytes after it
// are ignored. record is written only once all checks have passed.
std::optional<std::size_t> decodeRecord(std::span<const UInt8> bytes, Record& record) {
    if (bytes.size() < kRecordHeaderSize)
        return std::nullopt;
    UInt64 itemID = getLE(&bytes[0], 8);
    auto flags = static_cast<UInt32>(getLE(&bytes[8], 4));
    auto typeLength = static_cast<std::size_t>(getLE(&bytes[12], 4));
    auto dataLength = static_cast<std::size_t>(getLE(&bytes[16], 4));
    if (itemID == 0 || typeLength == 0 || typeLength > kMaxFlavorTypeLength)
        return std::nullopt;
    std::span<const UInt8> rest = bytes.subspan(kRecordHeaderSize);
    // The second test subtracts instead of adding the two lengths, so their sum can't overflow;
    // the first test makes sure the subtraction doesn't wrap. With 10 bytes left and a type of 4,
    // data of up to 6 bytes passes.
    if (rest.size() < typeLength || rest.size() - typeLength < dataLength)
        return std::nullopt;
    std::span<const UInt8> type = rest.first(typeLength);
    if (!isValidUTF8(type))
        return std::nullopt;
    record.itemID = itemID;
    record.flags = flags;
    record.type = std::string_view(reinterpret_cast<const char*>(type.data()), type.size());
    record.data = rest.subspan(typeLength, dataLength);
    return kRecordHeaderSize + typeLength + dataLength;
}

} // namespace PasteboardFormat
