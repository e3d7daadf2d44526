/*
 * Converts text between UTF-8 and UTF-16 one code point at a time. Each direction reads a
 * character from its input, then hands the code point to the append helper of the other encoding.
 * What is malformed is detected while reading; the public functions then either give up or put
 * U+FFFD in its place.
 */
#include "Support/UTF.h"

namespace Support {

namespace {

// Decodes the character at utf8[index] and moves index past it; nothing, with index on the
// next byte, for a malformed sequence.
std::optional<char32_t> decodeOne(std::string_view utf8, size_t& index) {
    auto lead = static_cast<unsigned char>(utf8[index++]);
    if (lead < 0x80)
        return lead;
    // A stray continuation byte, 0x80 to 0xBF, gets -1 here and is refused below, before the count
    // is used as a shift or an index.
    int continuationCount = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (continuationCount < 0 || lead > 0xF4 ||
        index + static_cast<size_t>(continuationCount) > utf8.size())
        return std::nullopt;
    // The mask keeps the payload bits of the lead: for E2 82 AC the count is 2, the mask 0x0F and
    // the start value 2, which the loop extends to 0x20AC.
    char32_t code = lead & (0x3F >> continuationCount);
    for (int i = 0; i < continuationCount; ++i) {
        auto next = static_cast<unsigned char>(utf8[index + static_cast<size_t>(i)]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        code = (code << 6) | (next & 0x3F);
    }
    static constexpr char32_t kSmallestForLength[] = {0, 0x80, 0x800, 0x10000};
    // C0 80 decodes to 0, below the 0x80 that two bytes must reach, so it is refused as overlong.
    if (code < kSmallestForLength[continuationCount] || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    // Only a valid sequence moves index past its continuation bytes. After a failure they are read
    // again: E2 41 becomes U+FFFD and then 'A'.
    index += static_cast<size_t>(continuationCount);
    return code;
}

void appendUTF16(std::u16string& out, char32_t code) {
    if (code < 0x10000) {
        out.push_back(static_cast<char16_t>(code));
        return;
    }
    // U+1F600 leaves 0xF600, whose upper ten bits 0x3D and lower ten 0x200 give D83D DE00.
    code -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
}

void appendUTF8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

} // namespace

std::optional<std::u16string> utf16FromUTF8(std::string_view utf8, MalformedText malformed) {
    std::u16string utf16;
    // Enough for any input, as no sequence yields more UTF-16 units than it has bytes.
    utf16.reserve(utf8.size());
    size_t index = 0;
    while (index < utf8.size()) {
        std::optional<char32_t> code = decodeOne(utf8, index);
        if (!code && malformed == MalformedText::Refuse)
            return std::nullopt;
        appendUTF16(utf16, code.value_or(kReplacementCharacter));
    }
    return utf16;
}

std::optional<std::string> utf8FromUTF16(std::u16string_view utf16, MalformedText malformed) {
    std::string utf8;
    utf8.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t unit = utf16[i];
        if (isHighSurrogate(unit) && i + 1 < utf16.size() && isLowSurrogate(utf16[i + 1])) {
            appendUTF8(utf8, 0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
            continue;
        }
        // A high half reaches this point only without a low half after it; the unit that follows
        // is still read on its own.
        if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            if (malformed == MalformedText::Refuse)
                return std::nullopt;
            unit = kReplacementCharacter;
        }
        appendUTF8(utf8, unit);
    }
    return utf8;
}

} // namespace Support
