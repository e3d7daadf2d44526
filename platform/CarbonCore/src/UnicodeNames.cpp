#include "UnicodeNames.h"

#include <algorithm>

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes one character at bytes[index], advancing index; invalid sequences yield U+FFFD and
// consume one byte.
char32_t DecodeUTF8(std::string_view bytes, size_t& index) {
    auto lead = static_cast<unsigned char>(bytes[index++]);
    if (lead < 0x80)
        return lead;
    int continuationCount = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (continuationCount < 0 || lead > 0xF4 || index + continuationCount > bytes.size())
        return kReplacementCharacter;
    char32_t code = lead & (0x3F >> continuationCount);
    for (int i = 0; i < continuationCount; ++i) {
        auto next = static_cast<unsigned char>(bytes[index + i]);
        if ((next & 0xC0) != 0x80)
            return kReplacementCharacter;
        code = (code << 6) | (next & 0x3F);
    }
    static constexpr char32_t kSmallestForLength[] = {0, 0x80, 0x800, 0x10000};
    if (code < kSmallestForLength[continuationCount] || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF))
        return kReplacementCharacter;
    index += continuationCount;
    return code;
}

void EncodeUTF8(char32_t code, std::string& out) {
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

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::u16string UTF16FromUTF8(std::string_view utf8) {
    std::u16string utf16;
    size_t index = 0;
    while (index < utf8.size()) {
        char32_t code = DecodeUTF8(utf8, index);
        if (code < 0x10000) {
            utf16.push_back(static_cast<char16_t>(code));
            continue;
        }
        code -= 0x10000;
        utf16.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
        utf16.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    }
    return utf16;
}

std::string UTF8FromUTF16(std::u16string_view utf16) {
    std::string utf8;
    for (size_t i = 0; i < utf16.size(); ++i) {
        char16_t unit = utf16[i];
        if (IsHighSurrogate(unit) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
            char32_t code = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            EncodeUTF8(code, utf8);
            ++i;
            continue;
        }
        bool isLoneSurrogate = IsHighSurrogate(unit) || IsLowSurrogate(unit);
        EncodeUTF8(isLoneSurrogate ? kReplacementCharacter : unit, utf8);
    }
    return utf8;
}

HFSUniStr255 HFSUniStrFromUTF8(std::string_view utf8) {
    std::u16string utf16 = UTF16FromUTF8(utf8);
    size_t length = std::min<size_t>(utf16.size(), 255);
    if (length == 255 && length < utf16.size() && IsHighSurrogate(utf16[254]))
        length = 254;
    HFSUniStr255 name{};
    name.length = static_cast<UInt16>(length);
    for (size_t i = 0; i < length; ++i)
        name.unicode[i] = utf16[i];
    return name;
}
