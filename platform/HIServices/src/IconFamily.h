// The 'icns' icon family format: a header ('icns', total length) and elements back to back,
// each a type, a length that counts its own 8 bytes, and a payload.
#pragma once

#include "CarbonCore/MacTypes.h"

#include <optional>
#include <span>
#include <vector>

namespace IconFamily {

struct Element {
    OSType type = 0;
    std::vector<UInt8> data;
};

// The PNG element of a pixel size this code writes ('icp4' 16 ... 'ic10' 1024), or 0.
OSType PNGElementTypeForSize(int pixels);

// The pixel size of a PNG-capable element type, including the @2x ones, or 0.
int PixelSizeOfElementType(OSType type);

// The standard sizes, ascending, that have a PNG element type.
std::span<const int> StandardSizes();

std::vector<UInt8> Encode(const std::vector<Element>& elements);

// Nothing when the data is not a well-formed family: bad header, a length past the data or
// shorter than an element header. Never reads outside `data`.
std::optional<std::vector<Element>> Decode(std::span<const UInt8> data);

bool IsPNG(std::span<const UInt8> data);

// The larger of a PNG's width and height from its header, or 0 when it has none.
int PNGEdge(std::span<const UInt8> data);

} // namespace IconFamily
