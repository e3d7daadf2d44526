/*
 * Decodes the bytes of a string table to UTF-16 and parses them into a map in one forward pass.
 * parseStringsTable has the encoding chosen first, then a Parser moves a single cursor, mAt,
 * through the text it owns. Its parse loop alternates between skipping space and reading tokens,
 * and a failure at any depth travels up as an empty optional, so a partial table is not returned.
 */
#include "StringsTable.h"
#include "Unicode.h"

namespace CF {

namespace {

class Parser {
  public:
    explicit Parser(std::u16string text) : mText(std::move(text)) {}

    std::optional<StringsTable> parse() {
        StringsTable table;
        while (true) {
            if (!skipSpaceAndComments())
                return std::nullopt;
            // The text may end only here, between entries. An empty file therefore gives an empty
            // table.
            if (atEnd())
                return table;
            auto key = token();
            if (!key || !skipSpaceAndComments())
                return std::nullopt;
            // An entry without an equals sign stands for itself: "Open"; maps Open to Open.
            std::u16string value = *key;
            if (peek() == u'=') {
                ++mAt;
                if (!skipSpaceAndComments())
                    return std::nullopt;
                auto parsed = token();
                if (!parsed || !skipSpaceAndComments())
                    return std::nullopt;
                value = *parsed;
            }
            // At the end of the text peek gives 0, so a last entry without its semicolon fails
            // here too.
            if (peek() != u';')
                return std::nullopt;
            ++mAt;
            // A repeated key keeps its last value.
            table[*key] = value;
        }
    }

  private:
    bool atEnd() const { return mAt >= mText.size(); }
    char16_t peek() const { return atEnd() ? 0 : mText[mAt]; }

    // False for an unterminated block comment.
    bool skipSpaceAndComments() {
        while (!atEnd()) {
            char16_t c = mText[mAt];
            if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
                ++mAt;
            } else if (mText.compare(mAt, 2, u"//") == 0) {
                while (!atEnd() && mText[mAt] != u'\n')
                    ++mAt;
            } else if (mText.compare(mAt, 2, u"/*") == 0) {
                size_t end = mText.find(u"*/", mAt + 2);
                if (end == std::u16string::npos)
                    return false;
                mAt = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    // The slash is allowed, so "a//b" is one bare word. Comments are recognised only between
    // tokens, where skipSpaceAndComments runs.
    static bool isBareCharacter(char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               c == u'_' || c == u'.' || c == u'$' || c == u'/' || c == u':' || c == u'-';
    }

    std::optional<std::u16string> token() {
        if (peek() == u'"')
            return quoted();
        size_t start = mAt;
        while (!atEnd() && isBareCharacter(mText[mAt]))
            ++mAt;
        // An empty bare word is an error, whereas an empty pair of quotes is a valid empty string.
        if (mAt == start)
            return std::nullopt;
        return mText.substr(start, mAt - start);
    }

    std::optional<std::u16string> quoted() {
        ++mAt;
        std::u16string out;
        while (!atEnd()) {
            char16_t c = mText[mAt++];
            if (c == u'"')
                return out;
            if (c != u'\\') {
                out.push_back(c);
                continue;
            }
            if (atEnd())
                return std::nullopt;
            char16_t escaped = mText[mAt++];
            switch (escaped) {
            case u'n':
                out.push_back(u'\n');
                break;
            case u't':
                out.push_back(u'\t');
                break;
            case u'r':
                out.push_back(u'\r');
                break;
            case u'U':
            case u'u': {
                // Checked once for all four digits, so the loop can index without a bounds test.
                if (mAt + 4 > mText.size())
                    return std::nullopt;
                char16_t unit = 0;
                for (int k = 0; k < 4; ++k) {
                    char16_t h = mText[mAt++];
                    int digit = h >= u'0' && h <= u'9'   ? h - u'0'
                                : h >= u'a' && h <= u'f' ? h - u'a' + 10
                                : h >= u'A' && h <= u'F' ? h - u'A' + 10
                                                         : -1;
                    if (digit < 0)
                        return std::nullopt;
                    // Each digit moves the earlier ones up four bits: 00E9 builds 0, 0, 0xE, 0xE9.
                    // A character beyond U+FFFF takes two escapes, one for each surrogate.
                    unit = static_cast<char16_t>(unit << 4 | digit);
                }
                out.push_back(unit);
                break;
            }
            // Any other escaped character stands for itself, which covers the quote and the
            // backslash.
            default:
                out.push_back(escaped);
                break;
            }
        }
        return std::nullopt;
    }

    std::u16string mText;
    size_t mAt{0};
};

std::optional<std::u16string> decodeFile(const std::string& bytes) {
    auto* data = reinterpret_cast<const UInt8*>(bytes.data());
    auto length = static_cast<CFIndex>(bytes.size());
    // A mark in either order selects kCFStringEncodingUnicode, and decode then takes the byte
    // order from the mark and drops it. Other files are read as UTF-8. The size test keeps data[1]
    // within bounds.
    if (bytes.size() >= 2 &&
        ((data[0] == 0xFE && data[1] == 0xFF) || (data[0] == 0xFF && data[1] == 0xFE)))
        return decode(data, length, kCFStringEncodingUnicode, true);
    return decode(data, length, kCFStringEncodingUTF8, true);
}

} // namespace

std::optional<StringsTable> parseStringsTable(const std::string& fileBytes) {
    std::optional<std::u16string> text = decodeFile(fileBytes);
    if (!text)
        return std::nullopt;
    return Parser(std::move(*text)).parse();
}

} // namespace CF
