#include "Unicode.h"
#include "MacRoman.h"

namespace CF {

namespace {

bool isUTF16(CFStringEncoding encoding) {
    return encoding == kCFStringEncodingUnicode || encoding == kCFStringEncodingUTF16BE ||
           encoding == kCFStringEncodingUTF16LE;
}

bool isMacRoman(CFStringEncoding encoding) {
    // The Latin-1 variant differs from Mac OS Roman only in characters this system never
    // writes into names, so both share one table.
    return encoding == kCFStringEncodingMacRoman || encoding == kCFStringEncodingMacRomanLatin1;
}

void appendCodePoint(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
        return;
    }
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
}

std::optional<std::u16string> decodeUTF16(const UInt8* bytes, CFIndex length,
                                          CFStringEncoding encoding, bool external) {
    if (length % 2)
        return std::nullopt;
    bool bigEndian = encoding == kCFStringEncodingUTF16BE;
    bool hostOrder = encoding == kCFStringEncodingUnicode;
    CFIndex start = 0;
    if (hostOrder && external && length >= 2) {
        // An external representation may open with a byte-order mark.
        if (bytes[0] == 0xFE && bytes[1] == 0xFF) {
            bigEndian = true, hostOrder = false, start = 2;
        } else if (bytes[0] == 0xFF && bytes[1] == 0xFE) {
            bigEndian = false, hostOrder = false, start = 2;
        }
    }
    std::u16string out;
    out.reserve(static_cast<size_t>((length - start) / 2));
    for (CFIndex i = start; i < length; i += 2) {
        char16_t unit;
        if (hostOrder)
            __builtin_memcpy(&unit, bytes + i, 2);
        else if (bigEndian)
            unit = static_cast<char16_t>(bytes[i] << 8 | bytes[i + 1]);
        else
            unit = static_cast<char16_t>(bytes[i + 1] << 8 | bytes[i]);
        out.push_back(unit);
    }
    return out;
}

std::string encodeUTF16(std::u16string_view chars, CFStringEncoding encoding) {
    std::string out;
    out.reserve(chars.size() * 2);
    for (char16_t unit : chars) {
        if (encoding == kCFStringEncodingUnicode) {
            char pair[2];
            __builtin_memcpy(pair, &unit, 2);
            out.append(pair, 2);
        } else if (encoding == kCFStringEncodingUTF16BE) {
            out.push_back(static_cast<char>(unit >> 8));
            out.push_back(static_cast<char>(unit & 0xFF));
        } else {
            out.push_back(static_cast<char>(unit & 0xFF));
            out.push_back(static_cast<char>(unit >> 8));
        }
    }
    return out;
}

} // namespace

bool isSupportedEncoding(CFStringEncoding encoding) {
    return encoding == kCFStringEncodingUTF8 || encoding == kCFStringEncodingASCII ||
           encoding == kCFStringEncodingISOLatin1 || isMacRoman(encoding) || isUTF16(encoding);
}

std::optional<std::u16string> decodeUTF8(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
        if (extra < 0 || lead > 0xF4 || i + static_cast<size_t>(extra) >= bytes.size())
            return std::nullopt;
        char32_t c = lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(bytes[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        bool overlong = (extra == 2 && c < 0x800) || (extra == 3 && c < 0x10000);
        if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return std::nullopt;
        appendCodePoint(out, c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::string encodeUTF8(std::u16string_view chars) {
    std::string out;
    out.reserve(chars.size());
    for (size_t i = 0; i < chars.size(); ++i) {
        char32_t c = chars[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < chars.size() && chars[i + 1] >= 0xDC00 &&
            chars[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::optional<std::u16string> decode(const UInt8* bytes, CFIndex length, CFStringEncoding encoding,
                                     bool isExternalRepresentation) {
    if (length < 0 || (length > 0 && !bytes))
        return std::nullopt;
    if (encoding == kCFStringEncodingUTF8) {
        std::string_view view(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
        if (isExternalRepresentation && view.substr(0, 3) == "\xEF\xBB\xBF")
            view.remove_prefix(3);
        return decodeUTF8(view);
    }
    if (isUTF16(encoding))
        return decodeUTF16(bytes, length, encoding, isExternalRepresentation);
    std::u16string out;
    out.reserve(static_cast<size_t>(length));
    for (CFIndex i = 0; i < length; ++i) {
        UInt8 byte = bytes[i];
        if (byte < 0x80 || encoding == kCFStringEncodingISOLatin1)
            out.push_back(byte);
        else if (isMacRoman(encoding))
            out.push_back(kMacRomanHighHalf[byte - 0x80]);
        else
            return std::nullopt;
    }
    return out;
}

std::optional<std::string> encode(std::u16string_view chars, CFStringEncoding encoding) {
    if (encoding == kCFStringEncodingUTF8)
        return encodeUTF8(chars);
    if (isUTF16(encoding))
        return encodeUTF16(chars, encoding);
    if (!isSupportedEncoding(encoding))
        return std::nullopt;
    std::string out;
    out.reserve(chars.size());
    for (char16_t unit : chars) {
        if (unit < 0x80) {
            out.push_back(static_cast<char>(unit));
            continue;
        }
        if (encoding == kCFStringEncodingISOLatin1 && unit < 0x100) {
            out.push_back(static_cast<char>(unit));
            continue;
        }
        if (!isMacRoman(encoding))
            return std::nullopt;
        bool found = false;
        for (int b = 0; b < 128; ++b) {
            if (kMacRomanHighHalf[b] == unit) {
                out.push_back(static_cast<char>(0x80 + b));
                found = true;
                break;
            }
        }
        if (!found)
            return std::nullopt;
    }
    return out;
}

} // namespace CF
