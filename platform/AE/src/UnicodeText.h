// Conversions between the text encodings of text descriptors: UTF-8 ('utf8', and 'TEXT',
// whose system encoding is UTF-8 here) and UTF-16 in host byte order without byte-order mark
// ('utxt'). Malformed input converts to nothing rather than to guessed characters.
#pragma once

#include "DescData.h"

#include <optional>
#include <string>
#include <vector>

namespace AE {

std::optional<std::u32string> decodeUTF8(Bytes bytes);
std::optional<std::u32string> decodeUTF16(Bytes bytes);
std::vector<std::uint8_t> encodeUTF8(const std::u32string& text);
std::vector<std::uint8_t> encodeUTF16(const std::u32string& text);

} // namespace AE
