/*
 * Parses an XML property list held in memory into Core Foundation objects. Reader moves a single
 * position through the text: document finds the root element and value chooses how to read it by
 * tag name, with array and dictionary calling value again for their contents. The free functions
 * turn an element's text into a number, date or bytes. Each step reports failure by false, nullopt
 * or null, and one failure abandons the whole read, so no partial result comes out.
 */
#include "PropertyListXML.h"

#include "CoreFoundation/CFArray.h"
#include "CoreFoundation/CFCppSupport.h"
#include "CoreFoundation/CFDate.h"
#include "CoreFoundation/CFDictionary.h"
#include "CoreFoundation/CFNumber.h"
#include "CoreFoundation/CFString.h"

#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <optional>
#include <string>
#include <vector>

namespace CF {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// The lead byte tells the length and each later byte carries six bits: U+20AC takes the three-byte
// branch and becomes E2 82 AC. Callers must pass a valid code point, as nothing is checked here.
void appendUTF8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The character an entity (the text between '&' and ';') stands for, appended to out.
bool appendEntity(std::string& out, std::string_view entity) {
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    for (auto [name, c] : kNamed) {
        if (entity == name) {
            out += c;
            return true;
        }
    }
    if (entity.size() < 2 || entity[0] != '#')
        return false;
    bool isHex = entity[1] == 'x' || entity[1] == 'X';
    // Eight digits at most keep the sum within 32 bits, "FFFFFFFF" being the largest, so an
    // overlong number cannot wrap round into a valid character.
    std::string_view digits = entity.substr(isHex ? 2 : 1);
    if (digits.empty() || digits.size() > 8)
        return false;
    char32_t code = 0;
    for (char digit : digits) {
        int value = digit >= '0' && digit <= '9'            ? digit - '0'
                    : isHex && digit >= 'a' && digit <= 'f' ? digit - 'a' + 10
                    : isHex && digit >= 'A' && digit <= 'F' ? digit - 'A' + 10
                                                            : -1;
        if (value < 0)
            return false;
        code = code * (isHex ? 16 : 10) + static_cast<char32_t>(value);
    }
    // Surrogates and values past U+10FFFF have no valid UTF-8 form; zero is refused too, as XML
    // does not allow it.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return false;
    appendUTF8(out, code);
    return true;
}

std::optional<SInt64> parseInteger(std::string_view text) {
    text = trimmed(text);
    // The sign comes before the base prefix: "-0x10" drops the minus, then "0x", and gives -16. A
    // bare "0x" is too short for a prefix and fails at the x.
    bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty())
        return std::nullopt;
    UInt64 magnitude = 0;
    for (char digit : text) {
        int value = digit >= '0' && digit <= '9'                 ? digit - '0'
                    : base == 16 && digit >= 'a' && digit <= 'f' ? digit - 'a' + 10
                    : base == 16 && digit >= 'A' && digit <= 'F' ? digit - 'A' + 10
                                                                 : -1;
        // The limit is tested before multiplying, as unsigned overflow would wrap silently. In
        // base 10 a magnitude of 1844674407370955161 still takes a 5 but not a 6.
        if (value < 0 || magnitude > (UINT64_MAX - static_cast<UInt64>(value)) / base)
            return std::nullopt;
        magnitude = magnitude * static_cast<UInt64>(base) + static_cast<UInt64>(value);
    }
    // Numbers past the signed range are kept as their 64 bits, as the binary form does.
    if (negative && magnitude > static_cast<UInt64>(INT64_MAX) + 1)
        return std::nullopt;
    // Negating as unsigned avoids signed overflow for the lowest value: a magnitude of 2^63
    // becomes INT64_MIN. Without a minus, 18446744073709551615 comes out as -1.
    return static_cast<SInt64>(negative ? 0 - magnitude : magnitude);
}

// Reals are written with a point whatever the locale, and a Qt process takes the user's
// locale, in which strtod may expect a comma: they are read in the C locale.
std::optional<double> parseReal(std::string_view text) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    std::string digits(trimmed(text));
    if (digits.empty() || !cLocale)
        return std::nullopt;
    char* end = nullptr;
    double value = strtod_l(digits.c_str(), &end, cLocale);
    // The whole text must be used up, so "1.5x" and "1,5" are refused rather than read as far as
    // they go.
    if (end != digits.c_str() + digits.size())
        return std::nullopt;
    return value;
}

// Days from 1970-01-01 to the date of the proleptic Gregorian calendar.
long daysFromCivil(long year, unsigned month, unsigned day) {
    // Years are counted from March so that a leap day falls at the end. For 2001-01-01 that is
    // year 2000, era 5, day of year 306, and 5 * 146097 + 306 - 719468 = 11323.
    year -= month <= 2;
    long era = (year >= 0 ? year : year - 399) / 400;
    auto yearOfEra = static_cast<unsigned>(year - era * 400);
    // With months numbered from March as 0, (153 * m + 2) / 5 is the number of days before month
    // m: 0 for March, 31 for April. Adding -3 to the unsigned month wraps to the right result.
    unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<long>(dayOfEra) - 719468;
}

// The number that the count digits at text[at] spell; nothing when one is not a digit.
std::optional<int> digitsAt(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size())
        return std::nullopt;
    int value = 0;
    for (char digit : text.substr(at, count)) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        value = value * 10 + (digit - '0');
    }
    return value;
}

// "YYYY-MM-DDTHH:MM:SSZ", seconds possibly with a fraction, as an absolute time.
std::optional<CFAbsoluteTime> parseDate(std::string_view text) {
    text = trimmed(text);
    std::optional<int> year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2),
                       day = digitsAt(text, 8, 2), hour = digitsAt(text, 11, 2),
                       minute = digitsAt(text, 14, 2), second = digitsAt(text, 17, 2);
    // The digits are tested first: once the seconds are there, the text has at least 19 characters
    // and the indexing stays in bounds. A closing Z after them makes it 20, so the size - 20 below
    // cannot go under zero.
    if (!year || !month || !day || !hour || !minute || !second || text[4] != '-' ||
        text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':' ||
        text.back() != 'Z' || *month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour > 23 ||
        *minute > 59 || *second > 60)
        return std::nullopt;
    double fraction = 0;
    std::string_view rest = text.substr(19, text.size() - 20);
    if (!rest.empty()) {
        if (rest.size() < 2 || rest.front() != '.')
            return std::nullopt;
        double scale = 1;
        for (char digit : rest.substr(1)) {
            if (digit < '0' || digit > '9')
                return std::nullopt;
            scale /= 10;
            fraction += (digit - '0') * scale;
        }
    }
    double days = static_cast<double>(
        daysFromCivil(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day)));
    // A second of 60 runs into the next minute. "2001-01-01T00:00:00Z" is 11323 * 86400 =
    // 978307200 seconds of Unix time, which is absolute time 0.
    double unixTime = days * 86400 + *hour * 3600 + *minute * 60 + *second + fraction;
    return unixTime - kCFAbsoluteTimeIntervalSince1970;
}

// Collects four characters, six bits each, into 24 bits and then writes up to three bytes. "QQ=="
// gives 16, 16 and two zeros, so the group is 0x410000 and, with two pads, just the byte 0x41
// comes out.
std::optional<std::vector<UInt8>> decodeBase64(std::string_view text) {
    std::vector<UInt8> bytes;
    bytes.reserve(text.size() / 4 * 3);
    UInt32 group = 0;
    int filled = 0, padding = 0;
    for (char c : text) {
        if (isSpace(c))
            continue;
        int value = c >= 'A' && c <= 'Z'   ? c - 'A'
                    : c >= 'a' && c <= 'z' ? c - 'a' + 26
                    : c >= '0' && c <= '9' ? c - '0' + 52
                    : c == '+'             ? 62
                    : c == '/'             ? 63
                    : c == '='             ? 0
                                           : -1;
        // padding is not reset between groups: after the first '=' nothing but '=' and white space
        // may follow, and a further group of pads would push the count past 2.
        if (value < 0 || (c != '=' && padding > 0))
            return std::nullopt;
        padding += c == '=';
        group = (group << 6) | static_cast<UInt32>(value);
        if (++filled < 4)
            continue;
        if (padding > 2)
            return std::nullopt;
        bytes.push_back(static_cast<UInt8>(group >> 16));
        if (padding < 2)
            bytes.push_back(static_cast<UInt8>(group >> 8));
        if (padding < 1)
            bytes.push_back(static_cast<UInt8>(group));
        group = 0;
        filled = 0;
    }
    // A count left over means the text stopped inside a group; absent pads are not made up.
    if (filled != 0)
        return std::nullopt;
    return bytes;
}

// What readTag found. name points into the reader's text, so it holds only as long as that text
// does.
struct Tag {
    std::string_view name;
    bool isClosing = false;
    bool isEmpty = false; // <name/>
};

// Recursive-descent reader with one position and no way back: a method that fails may already have
// moved mAt, so callers give up instead of trying something else. value, array and dictionary
// return objects the caller must release.
class Reader {
  public:
    Reader(std::string_view text, CFOptionFlags mutability, int maximumDepth)
        : mText(text), mMutability(mutability), mMaximumDepth(maximumDepth) {}

    CFPropertyListRef document() {
        if (mText.substr(0, 3) == "\xEF\xBB\xBF")
            mAt = 3;
        Tag tag;
        if (!skipMarkup() || !readTag(tag) || tag.isClosing)
            return nullptr;
        bool inPlist = tag.name == "plist";
        if (inPlist && (tag.isEmpty || !skipMarkup() || !readTag(tag) || tag.isClosing))
            return nullptr;
        CFRef<CFPropertyListRef> root(value(tag, 0));
        // Only markup may follow the root, so a second value or stray text fails the read.
        if (!root || (inPlist && !closes("plist")) || !skipMarkup() || mAt != mText.size())
            return nullptr;
        return root.release();
    }

  private:
    bool atEnd() const { return mAt >= mText.size(); }
    // mAt may equal the size but must not pass it, or substr would throw; at the end it yields an
    // empty view and the answer is false.
    bool lookingAt(std::string_view what) const { return mText.substr(mAt, what.size()) == what; }

    // Moves past the next `what`; false when there is none.
    bool skipPast(std::string_view what) {
        std::size_t found = mText.find(what, mAt);
        if (found == std::string_view::npos)
            return false;
        mAt = found + what.size();
        return true;
    }

    // Skips white space, comments, processing instructions and the document type.
    bool skipMarkup() {
        while (true) {
            while (!atEnd() && isSpace(mText[mAt]))
                ++mAt;
            if (lookingAt("<!--")) {
                if (!skipPast("-->"))
                    return false;
            } else if (lookingAt("<?")) {
                if (!skipPast("?>"))
                    return false;
            } else if (lookingAt("<!DOCTYPE")) {
                if (!skipDocumentType())
                    return false;
            } else {
                return true;
            }
        }
    }

    bool skipDocumentType() {
        // A '>' inside square brackets ends a declaration of the internal subset, not the document
        // type. Entities declared there are not remembered: the names in kNamed are the ones that
        // resolve.
        int brackets = 0;
        for (; !atEnd(); ++mAt) {
            char c = mText[mAt];
            brackets += c == '[';
            brackets -= c == ']';
            if (c == '>' && brackets <= 0) {
                ++mAt;
                return true;
            }
        }
        return false;
    }

    // Reads a tag, its attributes skipped.
    bool readTag(Tag& tag) {
        if (!lookingAt("<"))
            return false;
        ++mAt;
        tag.isClosing = lookingAt("/");
        mAt += tag.isClosing;
        std::size_t start = mAt;
        while (!atEnd() && !isSpace(mText[mAt]) && mText[mAt] != '>' && mText[mAt] != '/')
            ++mAt;
        tag.name = mText.substr(start, mAt - start);
        // A '>' within a quoted attribute is part of its value, so the opening quote is remembered
        // until its match.
        char quote = 0;
        for (; !atEnd(); ++mAt) {
            char c = mText[mAt];
            if (quote) {
                quote = c == quote ? 0 : quote;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                // The slash must stand directly before the '>'. Looking one back is in range, as
                // the '<' has been passed.
                tag.isEmpty = !tag.isClosing && mText[mAt - 1] == '/';
                ++mAt;
                return !tag.name.empty();
            }
        }
        return false;
    }

    // Whether the next tag, after any markup, closes the element of that name.
    bool closes(std::string_view name) {
        Tag tag;
        return skipMarkup() && readTag(tag) && tag.isClosing && tag.name == name;
    }

    // The character data of an element up to its closing tag, entities and CDATA sections
    // resolved.
    std::optional<std::string> text(const Tag& open) {
        std::string out;
        if (open.isEmpty)
            return out;
        while (!atEnd()) {
            // Plain text is copied in runs up to the next '<' or '&'. White space is kept here;
            // the number and date parsers trim it themselves and decodeBase64 skips it.
            std::size_t special = mText.find_first_of("<&", mAt);
            if (special == std::string_view::npos)
                return std::nullopt;
            out.append(mText.substr(mAt, special - mAt));
            mAt = special;
            if (mText[mAt] == '&') {
                std::size_t end = mText.find(';', mAt);
                if (end == std::string_view::npos ||
                    !appendEntity(out, mText.substr(mAt + 1, end - mAt - 1)))
                    return std::nullopt;
                mAt = end + 1;
            } else if (lookingAt("<![CDATA[")) {
                // Nine is the length of the opening marker and the 3 below that of the closing
                // one. What lies between is copied as it stands, without resolving entities.
                std::size_t start = mAt + 9;
                if (!skipPast("]]>"))
                    return std::nullopt;
                out.append(mText.substr(start, mAt - 3 - start));
            } else if (lookingAt("<!--")) {
                if (!skipPast("-->"))
                    return std::nullopt;
            } else {
                // CDATA and comments also begin with '<', so they are tested first; what is left
                // must be the element's own closing tag, and a nested element fails.
                Tag close;
                if (!readTag(close) || !close.isClosing || close.name != open.name)
                    return std::nullopt;
                return out;
            }
        }
        return std::nullopt;
    }

    CFPropertyListRef value(const Tag& tag, int depth) {
        // The root has depth 0, and the limit bounds the recursion on deeply nested input. A
        // closing tag here means a value was expected, as after a key with none.
        if (depth > mMaximumDepth || tag.isClosing)
            return nullptr;
        if (tag.name == "dict")
            return dictionary(tag, depth);
        if (tag.name == "array")
            return array(tag, depth);
        if (tag.name == "true" || tag.name == "false") {
            if (!tag.isEmpty && !closes(tag.name))
                return nullptr;
            // Retained because the booleans are shared constants and the caller releases its
            // result like any created object.
            return CFRetain(tag.name == "true" ? kCFBooleanTrue : kCFBooleanFalse);
        }
        std::optional<std::string> content = text(tag);
        if (!content)
            return nullptr;
        if (tag.name == "string")
            return CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(content->data()),
                                           static_cast<CFIndex>(content->size()),
                                           kCFStringEncodingUTF8, false);
        if (tag.name == "integer") {
            std::optional<SInt64> integer = parseInteger(*content);
            return integer ? CFNumberCreate(nullptr, kCFNumberSInt64Type, &*integer) : nullptr;
        }
        if (tag.name == "real") {
            std::optional<double> real = parseReal(*content);
            return real ? CFNumberCreate(nullptr, kCFNumberDoubleType, &*real) : nullptr;
        }
        if (tag.name == "date") {
            std::optional<CFAbsoluteTime> at = parseDate(*content);
            return at ? CFDateCreate(nullptr, *at) : nullptr;
        }
        if (tag.name == "data") {
            std::optional<std::vector<UInt8>> bytes = decodeBase64(*content);
            return bytes ? CFDataCreate(nullptr, bytes->data(), static_cast<CFIndex>(bytes->size()))
                         : nullptr;
        }
        return nullptr;
    }

    CFPropertyListRef array(const Tag& open, int depth) {
        CFRef<CFMutableArrayRef> array(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
        Tag tag;
        while (!open.isEmpty) {
            if (!skipMarkup() || !readTag(tag))
                return nullptr;
            if (tag.isClosing && tag.name == "array")
                break;
            // Appending retains the element, so CFRef can give up its own reference at the end of
            // the turn.
            CFRef<CFPropertyListRef> element(value(tag, depth + 1));
            if (!element)
                return nullptr;
            CFArrayAppendValue(array.get(), element.get());
        }
        // Built mutable in either case; any option but the immutable one returns it as it is, and
        // otherwise the result is an immutable copy.
        if (mMutability != kCFPropertyListImmutable)
            return array.release();
        return CFArrayCreateCopy(nullptr, array.get());
    }

    CFPropertyListRef dictionary(const Tag& open, int depth) {
        CFRef<CFMutableDictionaryRef> dictionary(CFDictionaryCreateMutable(
            nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
        Tag tag;
        while (!open.isEmpty) {
            if (!skipMarkup() || !readTag(tag))
                return nullptr;
            if (tag.isClosing && tag.name == "dict")
                break;
            if (tag.isClosing || tag.name != "key")
                return nullptr;
            // The same tag serves for the key and then for its value, so text must finish with the
            // key before readTag overwrites it.
            std::optional<std::string> keyText = text(tag);
            if (!keyText || !skipMarkup() || !readTag(tag))
                return nullptr;
            CFRef<CFStringRef> key(CFStringCreateWithBytes(
                nullptr, reinterpret_cast<const UInt8*>(keyText->data()),
                static_cast<CFIndex>(keyText->size()), kCFStringEncodingUTF8, false));
            CFRef<CFPropertyListRef> element(value(tag, depth + 1));
            if (!key || !element)
                return nullptr;
            // Setting replaces an earlier entry, so a repeated key keeps its last value.
            CFDictionarySetValue(dictionary.get(), key.get(), element.get());
        }
        if (mMutability != kCFPropertyListImmutable)
            return dictionary.release();
        return CFDictionaryCreateCopy(nullptr, dictionary.get());
    }

    std::string_view mText;
    std::size_t mAt = 0;
    CFOptionFlags mMutability;
    int mMaximumDepth;
};

} // namespace

CFPropertyListRef readXMLPropertyList(std::string_view text, CFOptionFlags mutability,
                                      int maximumDepth) {
    return Reader(text, mutability, maximumDepth).document();
}

} // namespace CF
