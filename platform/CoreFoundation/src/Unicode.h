// Conversions between the encodings that strings are made from and turned into.
#pragma once

#include "CoreFoundation/CFString.h"
#include "Support/UTF.h"

#include <optional>
#include <string>
#include <string_view>

namespace CF {

// Invalid UTF-8 gives nothing, as the platform refuses to make a string from it.
inline std::optional<std::u16string> decodeUTF8(std::string_view bytes) {
    return Support::utf16FromUTF8(bytes, Support::MalformedText::Refuse);
}
// Unpaired surrogates become U+FFFD.
inline std::string encodeUTF8(std::u16string_view chars) {
    return *Support::utf8FromUTF16(chars, Support::MalformedText::Replace);
}

std::optional<std::u16string> decode(const UInt8* bytes, CFIndex length, CFStringEncoding encoding,
                                     bool isExternalRepresentation);
// Nothing when a character has no form in the encoding.
std::optional<std::string> encode(std::u16string_view chars, CFStringEncoding encoding);

bool isSupportedEncoding(CFStringEncoding encoding);

} // namespace CF
