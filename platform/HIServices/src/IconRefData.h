// What an IconRef holds: the images of one icon, and the icon family it came as, if any.
#pragma once

#include "HIServices/Icons.h"

#include <optional>
#include <string>
#include <vector>

// One image of the icon in an encoded form Qt reads (PNG from themes and families).
struct IconImage {
    int pixels = 0; // the nominal edge length
    std::vector<UInt8> encoded;
};

struct OpaqueIconRef {
    int retainCount = 1;
    std::vector<IconImage> images;
    std::optional<std::vector<UInt8>> family; // given back unchanged by IconRefToIconFamily
};

// A new IconRef (retain count 1) for images, nothing when there are none.
IconRef NewIconRef(std::vector<IconImage> images);

// A new IconRef for 'icns' data, nothing when the data is not a well-formed family.
IconRef NewIconRefFromFamily(std::vector<UInt8> family);

// Whether a pointer is an IconRef that is still alive.
bool IsLiveIconRef(IconRef iconRef);

// Reads a whole small file (icons, property lists); nothing when it can't be read or is larger
// than `limit` bytes.
std::optional<std::vector<UInt8>> ReadSmallFile(const std::string& path, std::size_t limit);
