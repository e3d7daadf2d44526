// Conversions between the encodings that strings are made from and turned into.
#pragma once

#include "CoreFoundation/CFString.h"

#include <optional>
#include <string>
#include <string_view>

namespace CF {

// Invalid UTF-8 gives nothing, as the platform refuses to make a string from it.
std::optional<std::u16string> decodeUTF8(std::string_view bytes);
// Unpaired surrogates become U+FFFD.
std::string encodeUTF8(std::u16string_view chars);

std::optional<std::u16string> decode(const UInt8* bytes, CFIndex length, CFStringEncoding encoding,
                                     bool isExternalRepresentation);
// Nothing when a character has no form in the encoding.
std::optional<std::string> encode(std::u16string_view chars, CFStringEncoding encoding);

bool isSupportedEncoding(CFStringEncoding encoding);

} // namespace CF
