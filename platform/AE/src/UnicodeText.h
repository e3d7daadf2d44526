// The data of 'utxt' descriptors: UTF-16 code units in host byte order, without byte-order mark.
// Text descriptors convert between it and UTF-8 ('utf8', and 'TEXT', whose system encoding is
// UTF-8 here) through the one converter (Support/UTF.h), refusing malformed text rather than
// guessing at characters.
#pragma once

#include "DescData.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace AE {

// Nothing for an odd number of bytes.
std::optional<std::u16string> unitsOfUnicodeText(Bytes bytes);
std::vector<std::uint8_t> unicodeTextOfUnits(std::u16string_view units);

} // namespace AE
