/*
 * Reads and writes the 'icns' container and maps its element types to pixel sizes. Encode and
 * Decode mirror each other, with big-endian lengths that include the 8-byte header at both family
 * and element level. The size tables and PNG checks are stateless helpers for choosing an element
 * type or measuring an image without decoding it.
 */
#include "IconFamily.h"
#include "BigEndian.h"

#include <algorithm>
#include <array>

namespace IconFamily {

namespace {

constexpr std::size_t kHeaderSize = 8;

struct SizedType {
    OSType type;
    int pixels;
};

// Types this code writes, one per size.
constexpr std::array<SizedType, 7> kWrittenTypes = {{{'icp4', 16},
                                                     {'icp5', 32},
                                                     {'icp6', 64},
                                                     {'ic07', 128},
                                                     {'ic08', 256},
                                                     {'ic09', 512},
                                                     {'ic10', 1024}}};

// Retina types, read but never written.
constexpr std::array<SizedType, 4> kRetinaTypes = {
    {{'ic11', 32}, {'ic12', 64}, {'ic13', 256}, {'ic14', 512}}};

// Must stay ascending and match the sizes in kWrittenTypes, or a size listed here would have no
// element type to be written as.
constexpr std::array<int, 7> kStandardSizes = {16, 32, 64, 128, 256, 512, 1024};

constexpr std::array<UInt8, 8> kPNGSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

} // namespace

OSType PNGElementTypeForSize(int pixels) {
    auto it = std::find_if(kWrittenTypes.begin(), kWrittenTypes.end(),
                           [&](const SizedType& entry) { return entry.pixels == pixels; });
    return it == kWrittenTypes.end() ? 0 : it->type;
}

int PixelSizeOfElementType(OSType type) {
    auto matches = [&](const SizedType& entry) { return entry.type == type; };
    // Sizes aren't unique across the two tables: 'icp5' and 'ic11' both give 32, so a type can't
    // be recovered from its pixel size alone.
    if (auto it = std::find_if(kWrittenTypes.begin(), kWrittenTypes.end(), matches);
        it != kWrittenTypes.end())
        return it->pixels;
    if (auto it = std::find_if(kRetinaTypes.begin(), kRetinaTypes.end(), matches);
        it != kRetinaTypes.end())
        return it->pixels;
    return 0;
}

std::span<const int> StandardSizes() {
    return kStandardSizes;
}

std::vector<UInt8> Encode(const std::vector<Element>& elements) {
    // Leaves room for the family header, which is filled in last because the total is known only
    // then. One element with 100 bytes of data gets length 108, and the family 116.
    std::vector<UInt8> out(kHeaderSize);
    for (const Element& element : elements) {
        BigEndian::Append32(out, element.type);
        BigEndian::Append32(out, static_cast<UInt32>(kHeaderSize + element.data.size()));
        out.insert(out.end(), element.data.begin(), element.data.end());
    }
    BigEndian::Write32(&out[0], 'icns');
    BigEndian::Write32(&out[4], static_cast<UInt32>(out.size()));
    return out;
}

std::optional<std::vector<Element>> Decode(std::span<const UInt8> data) {
    if (data.size() < kHeaderSize || BigEndian::Read32(&data[0]) != 'icns')
        return std::nullopt;
    std::size_t total = BigEndian::Read32(&data[4]);
    // The stated total may be smaller than the data; bytes after it are ignored. A total of
    // exactly 8 is a valid family with no elements.
    if (total < kHeaderSize || total > data.size())
        return std::nullopt;
    std::vector<Element> elements;
    std::size_t cursor = kHeaderSize;
    while (cursor < total) {
        if (total - cursor < kHeaderSize)
            return std::nullopt;
        OSType type = BigEndian::Read32(&data[cursor]);
        std::size_t length = BigEndian::Read32(&data[cursor + 4]);
        // The lower bound makes every pass move the cursor by at least 8, so the loop ends.
        // Comparing with what remains, instead of adding to the cursor, keeps the sum from
        // overflowing.
        if (length < kHeaderSize || length > total - cursor)
            return std::nullopt;
        auto payload = data.subspan(cursor + kHeaderSize, length - kHeaderSize);
        elements.push_back({type, {payload.begin(), payload.end()}});
        cursor += length;
    }
    return elements;
}

bool IsPNG(std::span<const UInt8> data) {
    return data.size() >= kPNGSignature.size() &&
           std::equal(kPNGSignature.begin(), kPNGSignature.end(), data.begin());
}

int PNGEdge(std::span<const UInt8> data) {
    // The signature, then the IHDR chunk: length, "IHDR", width, height.
    constexpr std::size_t kWidthOffset = 16;
    // Width and height end at byte 24, so anything shorter is turned down before they are read.
    if (!IsPNG(data) || data.size() < kWidthOffset + 8 || BigEndian::Read32(&data[12]) != 'IHDR')
        return 0;
    UInt32 width = BigEndian::Read32(&data[kWidthOffset]);
    UInt32 height = BigEndian::Read32(&data[kWidthOffset + 4]);
    // PNG stores unsigned 32-bit sizes; the cap keeps the result a positive int. A 1024 by 768
    // image gives 1024.
    return static_cast<int>(std::min<UInt32>(std::max(width, height), 0x7FFFFFFF));
}

} // namespace IconFamily
