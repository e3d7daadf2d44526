#include "StringsTable.h"
#include "Unicode.h"

namespace CF {

namespace {

class Parser {
  public:
    explicit Parser(std::u16string text) : m_text(std::move(text)) {}

    std::optional<StringsTable> parse() {
        StringsTable table;
        while (true) {
            if (!skipSpaceAndComments())
                return std::nullopt;
            if (atEnd())
                return table;
            auto key = token();
            if (!key || !skipSpaceAndComments())
                return std::nullopt;
            std::u16string value = *key;
            if (peek() == u'=') {
                ++m_at;
                if (!skipSpaceAndComments())
                    return std::nullopt;
                auto parsed = token();
                if (!parsed || !skipSpaceAndComments())
                    return std::nullopt;
                value = *parsed;
            }
            if (peek() != u';')
                return std::nullopt;
            ++m_at;
            table[*key] = value;
        }
    }

  private:
    bool atEnd() const { return m_at >= m_text.size(); }
    char16_t peek() const { return atEnd() ? 0 : m_text[m_at]; }

    // False for an unterminated block comment.
    bool skipSpaceAndComments() {
        while (!atEnd()) {
            char16_t c = m_text[m_at];
            if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
                ++m_at;
            } else if (m_text.compare(m_at, 2, u"//") == 0) {
                while (!atEnd() && m_text[m_at] != u'\n')
                    ++m_at;
            } else if (m_text.compare(m_at, 2, u"/*") == 0) {
                size_t end = m_text.find(u"*/", m_at + 2);
                if (end == std::u16string::npos)
                    return false;
                m_at = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    static bool isBareCharacter(char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               c == u'_' || c == u'.' || c == u'$' || c == u'/' || c == u':' || c == u'-';
    }

    std::optional<std::u16string> token() {
        if (peek() == u'"')
            return quoted();
        size_t start = m_at;
        while (!atEnd() && isBareCharacter(m_text[m_at]))
            ++m_at;
        if (m_at == start)
            return std::nullopt;
        return m_text.substr(start, m_at - start);
    }

    std::optional<std::u16string> quoted() {
        ++m_at;
        std::u16string out;
        while (!atEnd()) {
            char16_t c = m_text[m_at++];
            if (c == u'"')
                return out;
            if (c != u'\\') {
                out.push_back(c);
                continue;
            }
            if (atEnd())
                return std::nullopt;
            char16_t escaped = m_text[m_at++];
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
                if (m_at + 4 > m_text.size())
                    return std::nullopt;
                char16_t unit = 0;
                for (int k = 0; k < 4; ++k) {
                    char16_t h = m_text[m_at++];
                    int digit = h >= u'0' && h <= u'9'   ? h - u'0'
                                : h >= u'a' && h <= u'f' ? h - u'a' + 10
                                : h >= u'A' && h <= u'F' ? h - u'A' + 10
                                                         : -1;
                    if (digit < 0)
                        return std::nullopt;
                    unit = static_cast<char16_t>(unit << 4 | digit);
                }
                out.push_back(unit);
                break;
            }
            default:
                out.push_back(escaped);
                break;
            }
        }
        return std::nullopt;
    }

    std::u16string m_text;
    size_t m_at{0};
};

std::optional<std::u16string> decodeFile(const std::string& bytes) {
    auto* data = reinterpret_cast<const UInt8*>(bytes.data());
    auto length = static_cast<CFIndex>(bytes.size());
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
