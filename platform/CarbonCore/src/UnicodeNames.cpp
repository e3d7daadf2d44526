/*
 * Converts names between UTF-8 and UTF-16, replacing malformed text instead of failing, and cuts
 * them to fit HFSUniStr255.
 */
#include "UnicodeNames.h"

#include "Support/UTF.h"

#include <algorithm>

std::u16string UTF16FromUTF8(std::string_view utf8) {
    return *Support::utf16FromUTF8(utf8, Support::MalformedText::Replace);
}

std::string UTF8FromUTF16(std::u16string_view utf16) {
    return *Support::utf8FromUTF16(utf16, Support::MalformedText::Replace);
}

HFSUniStr255 HFSUniStrFromUTF8(std::string_view utf8) {
    std::u16string utf16 = UTF16FromUTF8(utf8);
    size_t length = std::min<size_t>(utf16.size(), 255);
    // With 256 or more units, a high surrogate at index 254 would lose its partner to the cut, so
    // it is dropped too and 254 units remain.
    if (length == 255 && length < utf16.size() && Support::isHighSurrogate(utf16[254]))
        length = 254;
    HFSUniStr255 name{};
    name.length = static_cast<UInt16>(length);
    for (size_t i = 0; i < length; ++i)
        name.unicode[i] = utf16[i];
    return name;
}
