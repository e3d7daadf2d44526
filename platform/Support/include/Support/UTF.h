// The one converter between UTF-8 and UTF-16. Malformed input is either refused, the whole text
// with it, or each malformed part becomes U+FFFD: the caller chooses. Malformed are, in UTF-8,
// a byte that starts no sequence, a sequence cut short, an overlong form, a surrogate and a code
// point above U+10FFFF; in UTF-16, a surrogate without its partner.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Support {

enum class MalformedText {
    Refuse,  // the conversion gives nothing
    Replace, // each malformed part becomes U+FFFD; the conversion always gives a text
};

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// With Replace, a malformed UTF-8 sequence becomes one U+FFFD per byte that starts it, and
// decoding goes on at the next byte.
std::optional<std::u16string> utf16FromUTF8(std::string_view utf8, MalformedText malformed);

std::optional<std::string> utf8FromUTF16(std::u16string_view utf16, MalformedText malformed);

// Surrogate halves of UTF-16.
constexpr bool isHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool isLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace Support
