// Turning an icon's images into 'icns' data with one PNG element per standard size.
#pragma once

#include "IconRefData.h"

#include <vector>

// Each image lands on the largest standard size not above its own (a smaller one is scaled up
// to 16), taken as it is when it already is a square PNG of that size and re-encoded otherwise;
// an image of exactly a standard size wins over one scaled to it. Empty when no image decodes.
std::vector<UInt8> BuildIconFamily(const std::vector<IconImage>& images);
