// fuzz-strings: the input as a string table (.strings), as UTF-8, UTF-16 and Mac Roman text.
#include "Require.h"
#include "StringsTable.h"
#include "Unicode.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// A table in the format's plainest form: every entry quoted, every character outside printable
// ASCII, and the quote and backslash, written as an escape.
std::string writeTable(const CF::StringsTable& table) {
    auto quoted = [](const std::u16string& text) {
        std::string out = "\"";
        for (char16_t c : text) {
            // The quote becomes \U0022 and the backslash \U005C, so neither can end the string or
            // begin an escape by accident.
            if (c >= 0x20 && c < 0x7F && c != u'"' && c != u'\\') {
                out.push_back(static_cast<char>(c));
                continue;
            }
            // A UTF-16 unit needs at most four hex digits, so the escape takes six characters and
            // its terminator, which fits in eight. A character outside the basic plane is written
            // as two escapes, one for each surrogate.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\U%04X", static_cast<unsigned>(c));
            out += escape;
        }
        return out + "\"";
    };
    std::string out = "/* written back */\n";
    for (const auto& [key, value] : table)
        out += quoted(key) + " = " + quoted(value) + ";\n";
    return out;
}

// UTF-16 with unpaired surrogates replaced, as UTF-8 carries them.
std::u16string withoutLoneSurrogates(const std::u16string& text) {
    std::u16string out = text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        bool high = out[i] >= 0xD800 && out[i] <= 0xDBFF;
        bool low = out[i] >= 0xDC00 && out[i] <= 0xDFFF;
        // A high surrogate followed by a low one is a pair, and both units are stepped over. D83D
        // DE00 is kept, while the reverse order, DE00 D83D, becomes FFFD FFFD.
        if (high && i + 1 < out.size() && out[i + 1] >= 0xDC00 && out[i + 1] <= 0xDFFF) {
            ++i;
            continue;
        }
        if (high || low)
            out[i] = 0xFFFD;
    }
    return out;
}

void checkStringsTable(const std::string& bytes) {
    std::optional<CF::StringsTable> table = CF::parseStringsTable(bytes);
    // Input that is no table is an ordinary outcome, with nothing to write back.
    if (!table)
        return;
    std::string written = writeTable(*table);
    Require(CF::parseStringsTable(written) == table, "a written table reads back equal");
    // Taking the decoded value without a check is sound because writeTable gives plain ASCII,
    // which is valid UTF-8.
    std::optional<std::string> utf16 =
        CF::encode(CF::decodeUTF8(written).value(), kCFStringEncodingUTF16BE);
    // The byte order mark FE FF goes in front by hand to tell the parser that the text is
    // big-endian UTF-16.
    Require(utf16 && CF::parseStringsTable("\xFE\xFF" + *utf16) == table,
            "a table written in UTF-16 reads back equal");
}

void checkUTF8(const std::string& bytes) {
    std::optional<std::u16string> text = CF::decodeUTF8(bytes);
    // This also demands a strict decoder. If the overlong form C0 80 were accepted as NUL, it
    // would encode as the single byte 00 and fail here.
    if (text)
        Require(CF::encodeUTF8(*text) == bytes, "decoded UTF-8 encodes to the same bytes");
}

void checkUTF16(const std::string& bytes) {
    auto data = reinterpret_cast<const UInt8*>(bytes.data());
    for (CFStringEncoding encoding : {kCFStringEncodingUTF16BE, kCFStringEncodingUTF16LE}) {
        std::optional<std::u16string> text =
            CF::decode(data, static_cast<CFIndex>(bytes.size()), encoding, false);
        // Empty input counts as even and must decode, while three bytes must be refused. An
        // unpaired surrogate is no reason to refuse.
        Require(text.has_value() == (bytes.size() % 2 == 0), "UTF-16 of even length decodes");
        if (!text)
            continue;
        // Back in UTF-16 a lone surrogate must survive: D8 00 read as big-endian gives D8 00
        // again. Through UTF-8 the same unit comes back as FFFD.
        Require(CF::encode(*text, encoding) == bytes, "decoded UTF-16 encodes to the same bytes");
        Require(CF::decodeUTF8(CF::encodeUTF8(*text)) == withoutLoneSurrogates(*text),
                "UTF-16 in UTF-8 reads back equal, unpaired surrogates replaced");
    }
}

void checkSingleByte(const std::string& bytes) {
    auto data = reinterpret_cast<const UInt8*>(bytes.data());
    for (CFStringEncoding encoding : {kCFStringEncodingMacRoman, kCFStringEncodingISOLatin1}) {
        std::optional<std::u16string> text =
            CF::decode(data, static_cast<CFIndex>(bytes.size()), encoding, false);
        // Unlike the UTF-8 check, a refusal here is a broken property: both encodings must map all
        // 256 byte values, and map them so that each finds its way back.
        Require(text.has_value(), "every byte is a character in a single-byte encoding");
        Require(CF::encode(*text, encoding) == bytes,
                "decoded single-byte text encodes to the same bytes");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built with an explicit length, so zero bytes in the input are kept. The same bytes go
    // through the four checks, since one input can be valid in several encodings.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    checkStringsTable(bytes);
    checkUTF8(bytes);
    checkUTF16(bytes);
    checkSingleByte(bytes);
    return 0;
}
