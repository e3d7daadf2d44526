/*
 * Converts between bytes in a CFStringEncoding and UTF-16 units. decode and encode choose their
 * way by the encoding: UTF-8 and UTF-16 go to functions of their own, while single-byte encodings
 * share a loop that passes ASCII through and treats the upper half by encoding. In those loops a
 * byte or unit without a counterpart ends the conversion with no result, not with a substitute
 * character.
 */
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

// Units are copied without checking that surrogates pair up. Only kCFStringEncodingUnicode looks
// for a byte-order mark; under the two encodings with a fixed order, a leading mark stays in the
// text as U+FEFF.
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
            // Clearing hostOrder makes the loop assemble units in the order the mark names. FE FF
            // 00 41 gives the single unit 0x0041.
            bigEndian = true, hostOrder = false, start = 2;
        } else if (bytes[0] == 0xFF && bytes[1] == 0xFE) {
            bigEndian = false, hostOrder = false, start = 2;
        }
    }
    std::u16string out;
    out.reserve(static_cast<size_t>((length - start) / 2));
    for (CFIndex i = start; i < length; i += 2) {
        char16_t unit;
        // Copied bytewise because the input need not be aligned for char16_t.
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

// Writes no byte-order mark. kCFStringEncodingUnicode gives host order, so whoever reads the bytes
// has to know that order.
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

std::optional<std::u16string> decode(const UInt8* bytes, CFIndex length, CFStringEncoding encoding,
                                     bool isExternalRepresentation) {
    // A null pointer is accepted for empty input only.
    if (length < 0 || (length > 0 && !bytes))
        return std::nullopt;
    if (encoding == kCFStringEncodingUTF8) {
        std::string_view view(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
        // The mark is dropped only from an external representation. A view shorter than three
        // bytes simply compares unequal.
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
        // Latin-1 bytes equal their code points, so 0xE9 becomes U+00E9 directly. The Mac Roman
        // table begins at byte 0x80, so byte 0x85 reads entry 5. ASCII has no upper half and
        // fails.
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
    // Must come before the loop, which would let plain ASCII text through under an unsupported
    // encoding.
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
        // Reached by ASCII for units from 0x80 and by Latin-1 for units from 0x100, neither of
        // which can hold them.
        if (!isMacRoman(encoding))
            return std::nullopt;
        bool found = false;
        // The reverse of the lookup in decode: a match at entry 5 gives byte 0x85. Each unit
        // outside ASCII costs up to 128 comparisons.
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
