/*
 * Turns a build format into tokens, one for each call of next(). A single cursor, mPosition, moves
 * only forward: next() skips white space, resets the token, and either takes punctuation itself or
 * hands over to a reader chosen by the first character. Each reader leaves the cursor just past
 * what it accepted, so the following call starts there. On an error the returned code and
 * errorPosition count, and the token holds no usable value.
 */
#include "BuildLexer.h"

#include "Support/HexDigits.h"

#include <limits>

namespace AE {

namespace {

// The typographic quotes and guillemets, as UTF-8.
constexpr std::string_view kOpenString = "\xE2\x80\x9C";  // “
constexpr std::string_view kCloseString = "\xE2\x80\x9D"; // ”
constexpr std::string_view kOpenHex = "\xC2\xAB";         // «
constexpr std::string_view kCloseHex = "\xC2\xBB";        // »

// Only these four are skipped between tokens. Other control characters end an identifier but start
// no token, so next() reports them as bad.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Packs the first four bytes with the first one highest, pads a short text with spaces and ignores
// anything beyond four: "ab" gives 0x61622020, and "abcde" the same code as "abcd". The cast keeps
// bytes from 0x80 up from being sign-extended over the earlier ones.
OSType codeOf(std::string_view text) {
    OSType code = 0;
    for (size_t i = 0; i < 4; ++i)
        code = code << 8 | static_cast<std::uint8_t>(i < text.size() ? text[i] : ' ');
    return code;
}

} // namespace

// At the end of the source the remainder is empty, so this is false for any non-empty text. The
// cursor must not be past the end, or substr throws.
bool BuildLexer::startsWith(std::string_view text) const {
    return mSource.substr(mPosition).starts_with(text);
}

// Whether the character at the current position ends an unquoted identifier.
bool BuildLexer::atDelimiter() const {
    // Callers must have checked that a character is left.
    char c = mSource[mPosition];
    // Unsigned, or bytes of UTF-8 sequences could compare as negative and pass for control
    // characters.
    auto byte = static_cast<std::uint8_t>(c);
    if (byte <= 0x20 || byte == 0x7F)
        return true;
    // Digits and '-' are missing here, so they may continue an identifier: ab-1 is one token.
    switch (c) {
    case ',':
    case ':':
    case '@':
    case '(':
    case ')':
    case '[':
    case ']':
    case '{':
    case '}':
    case '~':
    case '\'':
    case '"':
        return true;
    default:
        // Only these multi-byte sequences delimit; other bytes from 0x80 up are part of the
        // identifier.
        return startsWith(kOpenString) || startsWith(kCloseString) || startsWith(kOpenHex) ||
               startsWith(kCloseHex);
    }
}

AEBuildErrorCode BuildLexer::next(BuildToken& token, size_t& errorPosition) {
    while (mPosition < mSource.size() && isSpace(mSource[mPosition]))
        ++mPosition;
    // The default kind is End, so at the end of the source nothing more needs setting, and further
    // calls keep returning End.
    token = BuildToken{};
    token.position = mPosition;
    if (mPosition == mSource.size())
        return aeBuildSyntaxNoErr;

    auto single = [&](BuildTokenKind kind) {
        token.kind = kind;
        ++mPosition;
        return aeBuildSyntaxNoErr;
    };
    char c = mSource[mPosition];
    switch (c) {
    case ':':
        return single(BuildTokenKind::Colon);
    case ',':
        return single(BuildTokenKind::Comma);
    case '(':
        return single(BuildTokenKind::OpenParen);
    case ')':
        return single(BuildTokenKind::CloseParen);
    case '[':
        return single(BuildTokenKind::OpenBracket);
    case ']':
        return single(BuildTokenKind::CloseBracket);
    case '{':
        return single(BuildTokenKind::OpenBrace);
    case '}':
        return single(BuildTokenKind::CloseBrace);
    case '@':
        // Tested before the single '@', which would otherwise split "@@" into two tokens.
        if (startsWith("@@")) {
            token.kind = BuildTokenKind::DoubleAt;
            mPosition += 2;
            return aeBuildSyntaxNoErr;
        }
        return single(BuildTokenKind::At);
    case '\'':
        return readQuotedIdentifier(token, errorPosition);
    case '"':
        // readString expects the cursor on the first byte of the contents.
        ++mPosition;
        return readString(token, "\"", errorPosition);
    default:
        break;
    }
    // Comes before identifiers, so an unquoted identifier cannot begin with a digit or '-'.
    if (c == '-' || isDigit(c))
        return readInteger(token, errorPosition);
    if (startsWith(kOpenString)) {
        mPosition += kOpenString.size();
        return readString(token, kCloseString, errorPosition);
    }
    if (startsWith(kOpenHex))
        return readHex(token, errorPosition);
    // What is left here is a delimiter that starts no token, such as '~' or a closing quote.
    // Refusing it also ensures that readIdentifier takes at least one byte.
    if (atDelimiter()) {
        errorPosition = mPosition;
        return aeBuildSyntaxBadToken;
    }
    readIdentifier(token);
    return aeBuildSyntaxNoErr;
}

// Stops at the first non-digit without complaint, so 12ab gives the integer 12 and then the
// identifier ab.
AEBuildErrorCode BuildLexer::readInteger(BuildToken& token, size_t& errorPosition) {
    bool negative = mSource[mPosition] == '-';
    if (negative)
        ++mPosition;
    if (mPosition == mSource.size() || !isDigit(mSource[mPosition])) {
        errorPosition = token.position;
        return aeBuildSyntaxBadNegative;
    }
    // Accumulated as a negative number, whose range is the larger one.
    std::int64_t value = 0;
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    for (; mPosition < mSource.size() && isDigit(mSource[mPosition]); ++mPosition) {
        int digit = mSource[mPosition] - '0';
        // Checked before multiplying, since signed overflow is undefined. The division rounds
        // toward zero: with -922337203685477580 so far, a digit 8 still fits and gives the lowest
        // value, while 9 makes the bound -922337203685477579 and is refused.
        if (value < (lowest + digit) / 10) {
            errorPosition = token.position;
            return aeBuildSyntaxBadToken;
        }
        value = value * 10 - digit;
    }
    if (!negative) {
        // 9223372036854775808 without a sign has no positive counterpart in 64 bits, so it cannot
        // be negated.
        if (value == lowest) {
            errorPosition = token.position;
            return aeBuildSyntaxBadToken;
        }
        value = -value;
    }
    token.kind = BuildTokenKind::Integer;
    token.integer = value;
    return aeBuildSyntaxNoErr;
}

// There is no escape: everything up to the next single quote belongs to the identifier, spaces and
// delimiters included.
AEBuildErrorCode BuildLexer::readQuotedIdentifier(BuildToken& token, size_t& errorPosition) {
    size_t start = mPosition + 1;
    size_t end = mSource.find('\'', start);
    if (end == std::string_view::npos) {
        mPosition = mSource.size();
        errorPosition = mPosition;
        return aeBuildSyntaxMissingQuote;
    }
    token.kind = BuildTokenKind::Identifier;
    token.code = codeOf(mSource.substr(start, end - start));
    mPosition = end + 1;
    return aeBuildSyntaxNoErr;
}

// The contents run to the first closer, with no escapes, so a quote of the other style is ordinary
// data. The token gets its own copy of the bytes.
AEBuildErrorCode BuildLexer::readString(BuildToken& token, std::string_view closer,
                                        size_t& errorPosition) {
    size_t end = mSource.find(closer, mPosition);
    if (end == std::string_view::npos) {
        mPosition = mSource.size();
        errorPosition = mPosition;
        return aeBuildSyntaxNoCloseString;
    }
    token.kind = BuildTokenKind::String;
    token.bytes = std::string(mSource.substr(mPosition, end - mPosition));
    mPosition = end + closer.size();
    return aeBuildSyntaxNoErr;
}

AEBuildErrorCode BuildLexer::readHex(BuildToken& token, size_t& errorPosition) {
    mPosition += kOpenHex.size();
    std::string bytes;
    int pending = -1; // the high nibble waiting for its low one
    while (mPosition < mSource.size()) {
        // Looked for before digits, as its bytes would be refused as bad hex.
        if (startsWith(kCloseHex)) {
            if (pending >= 0) {
                errorPosition = mPosition;
                return aeBuildSyntaxOddHex;
            }
            mPosition += kCloseHex.size();
            token.kind = BuildTokenKind::Hex;
            token.bytes = std::move(bytes);
            return aeBuildSyntaxNoErr;
        }
        char c = mSource[mPosition];
        // Space may stand even between the two digits of one byte: 4 1 reads as 0x41.
        if (isSpace(c)) {
            ++mPosition;
            continue;
        }
        int nibble = Support::hexDigitValue(static_cast<unsigned char>(c));
        if (nibble < 0) {
            errorPosition = mPosition;
            return aeBuildSyntaxBadHex;
        }
        if (pending < 0) {
            pending = nibble;
        } else {
            // 4 then 1 gives 4 << 4 | 1, which is 0x41.
            bytes.push_back(static_cast<char>(pending << 4 | nibble));
            pending = -1;
        }
        ++mPosition;
    }
    errorPosition = mPosition;
    return aeBuildSyntaxNoCloseHex;
}

// Relies on next() having ruled out a delimiter at the first byte.
void BuildLexer::readIdentifier(BuildToken& token) {
    size_t start = mPosition;
    while (mPosition < mSource.size() && !atDelimiter())
        ++mPosition;
    token.kind = BuildTokenKind::Identifier;
    token.code = codeOf(mSource.substr(start, mPosition - start));
}

} // namespace AE
