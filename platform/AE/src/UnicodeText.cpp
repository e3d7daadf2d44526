#include "UnicodeText.h"

#include <cstring>

namespace AE {

namespace {

bool isSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

} // namespace

std::optional<std::u32string> decodeUTF8(Bytes bytes) {
    std::u32string text;
    size_t i = 0;
    while (i < bytes.size()) {
        std::uint8_t lead = bytes[i];
        size_t length;
        char32_t c;
        char32_t minimum;
        if (lead < 0x80) {
            text.push_back(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, c = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, c = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, c = lead & 0x07, minimum = 0x10000;
        } else {
            return std::nullopt;
        }
        if (bytes.size() - i < length)
            return std::nullopt;
        for (size_t k = 1; k < length; ++k) {
            std::uint8_t next = bytes[i + k];
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            c = c << 6 | (next & 0x3F);
        }
        if (c < minimum || c > 0x10FFFF || isSurrogate(c))
            return std::nullopt;
        text.push_back(c);
        i += length;
    }
    return text;
}

std::optional<std::u32string> decodeUTF16(Bytes bytes) {
    if (bytes.size() % 2)
        return std::nullopt;
    std::u32string text;
    size_t count = bytes.size() / 2;
    auto unitAt = [&](size_t index) {
        char16_t unit;
        std::memcpy(&unit, bytes.data() + 2 * index, 2);
        return unit;
    };
    for (size_t i = 0; i < count; ++i) {
        char16_t unit = unitAt(i);
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return std::nullopt;
        if (unit < 0xD800 || unit > 0xDBFF) {
            text.push_back(unit);
            continue;
        }
        if (i + 1 == count)
            return std::nullopt;
        char16_t low = unitAt(++i);
        if (low < 0xDC00 || low > 0xDFFF)
            return std::nullopt;
        text.push_back(0x10000 + ((char32_t(unit) - 0xD800) << 10) + (low - 0xDC00));
    }
    return text;
}

std::vector<std::uint8_t> encodeUTF8(const std::u32string& text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) {
            bytes.push_back(std::uint8_t(c));
        } else if (c < 0x800) {
            bytes.push_back(std::uint8_t(0xC0 | c >> 6));
            bytes.push_back(std::uint8_t(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            bytes.push_back(std::uint8_t(0xE0 | c >> 12));
            bytes.push_back(std::uint8_t(0x80 | (c >> 6 & 0x3F)));
            bytes.push_back(std::uint8_t(0x80 | (c & 0x3F)));
        } else {
            bytes.push_back(std::uint8_t(0xF0 | c >> 18));
            bytes.push_back(std::uint8_t(0x80 | (c >> 12 & 0x3F)));
            bytes.push_back(std::uint8_t(0x80 | (c >> 6 & 0x3F)));
            bytes.push_back(std::uint8_t(0x80 | (c & 0x3F)));
        }
    }
    return bytes;
}

std::vector<std::uint8_t> encodeUTF16(const std::u32string& text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(2 * text.size());
    auto put = [&](char16_t unit) {
        std::uint8_t raw[2];
        std::memcpy(raw, &unit, 2);
        bytes.insert(bytes.end(), raw, raw + 2);
    };
    for (char32_t c : text) {
        if (c < 0x10000) {
            put(char16_t(c));
        } else {
            put(char16_t(0xD800 + ((c - 0x10000) >> 10)));
            put(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
    }
    return bytes;
}

} // namespace AE
