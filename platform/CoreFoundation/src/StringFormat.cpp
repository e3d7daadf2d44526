/*
 * Turns a printf-like format and its arguments into UTF-8 text. A va_list carries no types, so
 * formatUTF8 first scans the format to learn the kind of each argument, reads the arguments in
 * position order into typed values, and then has CFStringFormatArguments scan the format again to
 * write the result. Both scans use parseConversion and must number the arguments alike: width
 * star, precision star, then the value. Numbers are laid out by snprintf; text, characters and
 * pointers go through padded, which counts UTF-16 units rather than bytes.
 */
#include "StringFormat.h"
#include "CFRuntime.h"
#include "Unicode.h"

#include "CoreFoundation/CFStringFormat.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

namespace {

// One conversion split into its parts as written. An empty width means that none was given, but an
// empty precision could mean two things, so hasPrecision tells "%f" from "%.f".
struct Conversion {
    std::optional<size_t> position; // 1-based, from "%2$@"
    std::string flags;
    std::string width; // digits, "*" or nothing
    bool hasPrecision = false;
    std::string precision; // digits, "*" or nothing (which is 0)
    // Decides in kindOf how the argument is read from a va_list. Formatting ignores it, since
    // integers are already widened by then.
    std::string length;
    char specifier = 0;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The test for zero is needed because strchr also finds the terminator of its string, so a null
// byte would otherwise count as a specifier.
bool isFloatSpecifier(char c) {
    return c != 0 && std::strchr("fFeEgGaA", c);
}

// Has to accept the same specifiers as kindOf. If one of them knew a letter that the other did
// not, the two scans would number the arguments differently and later conversions would get the
// wrong values.
bool isKnownSpecifier(char c) {
    return c != 0 && std::strchr("@diuoxXcCsSpfFeEgGaA", c);
}

// With neither a star nor a digit at index, the result is empty and index does not move.
std::string takeNumberOrStar(std::string_view format, size_t& index) {
    if (index < format.size() && format[index] == '*')
        return std::string(format.substr(index++, 1));
    size_t start = index;
    while (index < format.size() && isDigit(format[index]))
        ++index;
    return std::string(format.substr(start, index - start));
}

// Parses the conversion that starts after a '%' at index, and leaves index after it. Nothing
// when the format ends inside the conversion.
std::optional<Conversion> parseConversion(std::string_view format, size_t& index) {
    Conversion conversion;
    // Digits are a position only if a dollar sign follows, so they are scanned ahead without
    // moving index. In "%2$@" index then jumps past the "$"; in "%05d" it stays, the flag loop
    // takes the 0 and the width becomes 5.
    size_t digitsEnd = index;
    while (digitsEnd < format.size() && isDigit(format[digitsEnd]))
        ++digitsEnd;
    if (digitsEnd > index && digitsEnd < format.size() && format[digitsEnd] == '$') {
        conversion.position = std::stoul(std::string(format.substr(index, digitsEnd - index)));
        index = digitsEnd + 1;
    }
    while (index < format.size() && format[index] != 0 && std::strchr("-+ #0'", format[index]))
        conversion.flags += format[index++];
    conversion.width = takeNumberOrStar(format, index);
    if (index < format.size() && format[index] == '.') {
        ++index;
        conversion.hasPrecision = true;
        conversion.precision = takeNumberOrStar(format, index);
    }
    while (index < format.size() && format[index] != 0 && std::strchr("hlqzjtL", format[index]))
        conversion.length += format[index++];
    if (index >= format.size())
        return std::nullopt;
    conversion.specifier = format[index++];
    return conversion;
}

std::string hexOf(std::uintptr_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

std::string describe(const CFFormatArgument& argument) {
    if (const auto* text = std::get_if<std::string>(&argument))
        return *text;
    if (const auto* pointer = std::get_if<const void*>(&argument))
        return *pointer ? hexOf(reinterpret_cast<std::uintptr_t>(*pointer)) : "(null)";
    if (const auto* number = std::get_if<double>(&argument)) {
        char text[64];
        std::snprintf(text, sizeof text, "%g", *number);
        return text;
    }
    if (const auto* number = std::get_if<long long>(&argument))
        return std::to_string(*number);
    return std::to_string(std::get<unsigned long long>(argument));
}

// An unsigned value above the signed range wraps to a negative one. The cast back to unsigned in
// formatOne, for u, o, x and X, restores the same bits.
std::optional<long long> integerOf(const CFFormatArgument& argument) {
    if (const auto* number = std::get_if<long long>(&argument))
        return *number;
    if (const auto* number = std::get_if<unsigned long long>(&argument))
        return static_cast<long long>(*number);
    return std::nullopt;
}

// The UTF-16 units of UTF-8 text, counted as the platform counts a string's length.
size_t unitCount(std::string_view utf8) {
    size_t units = 0;
    for (unsigned char byte : utf8) {
        // Continuation bytes (10xxxxxx) add nothing, so a character is counted at its lead byte. A
        // lead byte from 0xF0 starts a character beyond U+FFFF, which takes a surrogate pair.
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

// Text cut to the precision and padded with spaces to the width, both in UTF-16 units.
std::string padded(std::string text, int width, int precision, bool leftAligned) {
    // A negative precision means no limit, just as a negative width below means no padding.
    if (precision >= 0 && unitCount(text) > static_cast<size_t>(precision)) {
        size_t units = 0;
        size_t end = 0;
        // Whole characters are taken while they fit, so a surrogate pair is not split. With
        // precision 2 and the text "a", U+1F600, "b", the "a" uses 1 unit, the next character
        // would make 3, and only "a" remains.
        while (end < text.size()) {
            auto byte = static_cast<unsigned char>(text[end]);
            size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            size_t characterUnits = byte >= 0xF0 ? 2 : 1;
            if (units + characterUnits > static_cast<size_t>(precision))
                break;
            units += characterUnits;
            end += length;
        }
        // A multi-byte sequence cut short at the end of the text can push end past the size, and
        // resize would then append null bytes.
        text.resize(std::min(end, text.size()));
    }
    size_t units = unitCount(text);
    if (width < 0 || units >= static_cast<size_t>(width))
        return text;
    std::string fill(static_cast<size_t>(width) - units, ' ');
    return leftAligned ? text + fill : fill + text;
}

// Rebuilds a specification in which stars are already replaced by their numbers, so snprintf gets
// exactly one argument. Value must be the type that length and the specifier call for. The flag
// "-", width 6, precision 2 and a double under "f" give "%-6.2f".
template <typename Value>
std::string printfOne(const Conversion& conversion, int width, int precision, const char* length,
                      Value value) {
    std::string spec = "%" + conversion.flags;
    if (width >= 0)
        spec += std::to_string(width);
    if (precision >= 0)
        spec += "." + std::to_string(precision);
    spec += length;
    spec += conversion.specifier;
    // The first call only measures. Its result leaves out the terminating null, which snprintf
    // still writes, so the buffer is one byte longer and is trimmed afterwards.
    int size = std::snprintf(nullptr, 0, spec.c_str(), value);
    if (size < 0)
        return {};
    std::string out(static_cast<size_t>(size) + 1, '\0');
    std::snprintf(out.data(), out.size(), spec.c_str(), value);
    out.resize(static_cast<size_t>(size));
    return out;
}

std::string characterText(long long code) {
    std::u16string units;
    // A surrogate pair is built from the offset above 0x10000. For 0x1F600 the offset is 0xF600:
    // the upper bits give 0xD800 + 0x3D = 0xD83D, the low ten bits 0xDC00 + 0x200 = 0xDE00.
    if (code >= 0x10000 && code <= 0x10FFFF) {
        units.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
        units.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
        units.push_back(static_cast<char16_t>(code));
    }
    return CF::encodeUTF8(units);
}

// A case formats only when the argument has a fitting type; otherwise it breaks out to describe at
// the end, which is also the way s, S and @ take. A mismatch therefore yields readable text and
// does not hand snprintf a value of the wrong type.
std::string formatOne(const Conversion& conversion, int width, int precision,
                      const CFFormatArgument& argument) {
    bool leftAligned = conversion.flags.find('-') != std::string::npos;
    std::optional<long long> integer = integerOf(argument);
    switch (conversion.specifier) {
    case 'd':
    case 'i':
        // The value is a long long whatever length the format wrote, so "ll" takes the place of
        // that length.
        if (integer)
            return printfOne(conversion, width, precision, "ll", *integer);
        break;
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        if (integer)
            return printfOne(conversion, width, precision, "ll",
                             static_cast<unsigned long long>(*integer));
        break;
    case 'c':
    case 'C':
        // The -1 drops any precision, so a character is padded but not cut.
        if (integer)
            return padded(characterText(*integer), width, -1, leftAligned);
        break;
    case 'p':
        if (const auto* pointer = std::get_if<const void*>(&argument))
            return padded(hexOf(reinterpret_cast<std::uintptr_t>(*pointer)), width, -1,
                          leftAligned);
        break;
    default:
        if (!isFloatSpecifier(conversion.specifier))
            break;
        if (const auto* number = std::get_if<double>(&argument))
            return printfOne(conversion, width, precision, "", *number);
        // An integer is accepted where a floating-point number is expected: 3 under "%.1f" gives
        // "3.0".
        if (integer)
            return printfOne(conversion, width, precision, "", static_cast<double>(*integer));
        break;
    }
    return padded(describe(argument), width, precision, leftAligned);
}

// The kinds of arguments a va_list holds, as the conversions say.
enum class ArgumentType { Integer, Double, LongDouble, CString, UniCharString, Pointer, Object };
enum class IntegerWidth { Int, Long, LongLong, Size, IntMax };

// The width and sign matter for integers only. Their defaults, a signed int, are also how "%c" and
// star arguments are read.
struct ArgumentKind {
    explicit ArgumentKind(ArgumentType type, IntegerWidth width = IntegerWidth::Int,
                          bool isSigned = true)
        : type(type), width(width), isSigned(isSigned) {}
    ArgumentType type;
    IntegerWidth width;
    bool isSigned;
};

// "h" and "hh" end up as Int because short and char arguments are promoted to int when passed
// through an ellipsis.
IntegerWidth integerWidth(const std::string& length) {
    if (length == "l")
        return IntegerWidth::Long;
    if (length == "ll" || length == "q")
        return IntegerWidth::LongLong;
    if (length == "z" || length == "t")
        return IntegerWidth::Size;
    if (length == "j")
        return IntegerWidth::IntMax;
    return IntegerWidth::Int;
}

// Nothing for an unknown specifier, for which argumentKinds then counts no argument.
std::optional<ArgumentKind> kindOf(const Conversion& conversion) {
    switch (conversion.specifier) {
    case 'd':
    case 'i':
        return ArgumentKind{ArgumentType::Integer, integerWidth(conversion.length), true};
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        return ArgumentKind{ArgumentType::Integer, integerWidth(conversion.length), false};
    case 'c':
    case 'C':
        return ArgumentKind{ArgumentType::Integer};
    case 's':
        return ArgumentKind{ArgumentType::CString};
    case 'S':
        return ArgumentKind{ArgumentType::UniCharString};
    case 'p':
        return ArgumentKind{ArgumentType::Pointer};
    case '@':
        return ArgumentKind{ArgumentType::Object};
    default:
        if (!isFloatSpecifier(conversion.specifier))
            return std::nullopt;
        // Only "L" changes the type that is read, as a float passed through an ellipsis arrives as
        // a double.
        return ArgumentKind{conversion.length == "L" ? ArgumentType::LongDouble
                                                     : ArgumentType::Double};
    }
}

// The kind of each argument, by 0-based position, as the format's conversions read them.
std::map<size_t, ArgumentKind> argumentKinds(std::string_view format) {
    // Sorted by position, because the format may name positions in any order while a va_list can
    // only be read forwards.
    std::map<size_t, ArgumentKind> kinds;
    size_t next = 0;
    size_t index = 0;
    while (index < format.size()) {
        if (format[index++] != '%')
            continue;
        if (index < format.size() && format[index] == '%') {
            ++index;
            continue;
        }
        std::optional<Conversion> conversion = parseConversion(format, index);
        if (!conversion)
            break;
        std::optional<ArgumentKind> kind = kindOf(*conversion);
        if (!kind)
            continue;
        // Stars draw on the running counter even when the value has an explicit position. In
        // "%*.*f" the width is argument 0, the precision 1 and the value 2.
        if (conversion->width == "*")
            kinds.insert_or_assign(next++, ArgumentKind{ArgumentType::Integer});
        if (conversion->precision == "*")
            kinds.insert_or_assign(next++, ArgumentKind{ArgumentType::Integer});
        size_t position = conversion->position ? *conversion->position - 1 : next++;
        // When two conversions name the same position, the later one decides its kind.
        kinds.insert_or_assign(position, *kind);
    }
    return kinds;
}

std::string describeObject(CFTypeRef object) {
    if (!object)
        return "(null)";
    return CF::object(object)->description();
}

// The text must end with a zero unit, as nothing else bounds the scan.
std::string textOfUniChars(const UniChar* chars) {
    if (!chars)
        return "(null)";
    size_t length = 0;
    while (chars[length])
        ++length;
    return CF::encodeUTF8(std::u16string_view(reinterpret_cast<const char16_t*>(chars), length));
}

// The type given to va_arg must match what the caller passed, as it decides how the list advances.
// The sign matters when widening: an int of -1 read for "%x" as unsigned int becomes 0xffffffff,
// which prints eight digits and not sixteen.
CFFormatArgument takeInteger(const ArgumentKind& kind, va_list& args) {
    switch (kind.width) {
    case IntegerWidth::Int:
        if (kind.isSigned)
            return static_cast<long long>(va_arg(args, int));
        return static_cast<unsigned long long>(va_arg(args, unsigned int));
    case IntegerWidth::Long:
        if (kind.isSigned)
            return static_cast<long long>(va_arg(args, long));
        return static_cast<unsigned long long>(va_arg(args, unsigned long));
    case IntegerWidth::LongLong:
        if (kind.isSigned)
            return va_arg(args, long long);
        return va_arg(args, unsigned long long);
    case IntegerWidth::Size:
        if (kind.isSigned)
            return static_cast<long long>(va_arg(args, ptrdiff_t));
        return static_cast<unsigned long long>(va_arg(args, size_t));
    case IntegerWidth::IntMax:
        if (kind.isSigned)
            return static_cast<long long>(va_arg(args, intmax_t));
        return static_cast<unsigned long long>(va_arg(args, uintmax_t));
    }
    return 0LL;
}

// The list is taken by reference so that each read goes on where the last one stopped. Strings and
// objects are turned into text at once, with "(null)" for null ones.
CFFormatArgument takeArgument(const ArgumentKind& kind, va_list& args) {
    switch (kind.type) {
    case ArgumentType::Integer:
        return takeInteger(kind, args);
    case ArgumentType::Double:
        return va_arg(args, double);
    case ArgumentType::LongDouble:
        // Read as a long double to keep the list in step, then narrowed, which can lose digits.
        return static_cast<double>(va_arg(args, long double));
    case ArgumentType::CString: {
        const char* text = va_arg(args, const char*);
        return std::string(text ? text : "(null)");
    }
    case ArgumentType::UniCharString:
        return textOfUniChars(va_arg(args, const UniChar*));
    case ArgumentType::Pointer:
        return static_cast<const void*>(va_arg(args, void*));
    case ArgumentType::Object:
        return describeObject(va_arg(args, CFTypeRef));
    }
    return std::string();
}

} // namespace

std::string CFStringFormatArguments(std::string_view format,
                                    std::span<const CFFormatArgument> arguments) {
    std::string out;
    size_t next = 0;
    // An explicit position neither uses nor advances the counter. Position 0 wraps to the largest
    // size_t, fails the bounds check and gives null, like a position past the end.
    auto take = [&](std::optional<size_t> position) -> const CFFormatArgument* {
        size_t index = position ? *position - 1 : next++;
        return index < arguments.size() ? &arguments[index] : nullptr;
    };
    // The absent value is used for an empty field and for a star whose argument is missing or not
    // an integer.
    auto starValue = [&](const std::string& written, int absent) {
        if (written != "*")
            return written.empty() ? absent : std::stoi(written);
        const CFFormatArgument* argument = take(std::nullopt);
        std::optional<long long> value = argument ? integerOf(*argument) : std::nullopt;
        return value ? static_cast<int>(*value) : absent;
    };
    size_t index = 0;
    while (index < format.size()) {
        char c = format[index++];
        if (c != '%') {
            out += c;
            continue;
        }
        if (index < format.size() && format[index] == '%') {
            out += '%';
            ++index;
            continue;
        }
        // The place of the percent sign, so that a conversion that cannot be carried out is copied
        // whole.
        size_t start = index - 1;
        std::optional<Conversion> conversion = parseConversion(format, index);
        if (!conversion) {
            // A conversion cut short by the end is copied as it stands rather than guessed at.
            out += format.substr(start);
            break;
        }
        // An unknown conversion consumes no argument, not even for its stars, which matches
        // argumentKinds.
        if (!isKnownSpecifier(conversion->specifier)) {
            out += format.substr(start, index - start);
            continue;
        }
        int width = starValue(conversion->width, -1);
        // Here -1 stands for no precision, while "%.f" gives 0. A negative star argument stays
        // negative and so counts as no precision too, as in printf.
        int precision = conversion->hasPrecision ? starValue(conversion->precision, 0) : -1;
        if (width < 0 && conversion->width == "*") {
            // A negative width from an argument means left alignment, as in printf.
            conversion->flags += '-';
            width = -width;
        }
        const CFFormatArgument* argument = take(conversion->position);
        // Without an argument the conversion adds nothing to the output, and the text around it is
        // kept.
        if (!argument)
            continue;
        out += formatOne(*conversion, width, precision, *argument);
    }
    return out;
}

namespace CF {

std::string formatUTF8(const std::string& format, va_list arguments) {
    std::map<size_t, ArgumentKind> kinds = argumentKinds(format);
    // The index of a value is its argument position, so there can be no gaps. For "%1$@ %3$d" only
    // position 0 is read; "%3$d" then finds no value and prints nothing.
    std::vector<CFFormatArgument> values;
    va_list args;
    // Reading from a copy leaves the caller's list where it was.
    va_copy(args, arguments);
    // Arguments are read in order; a position no conversion names leaves the rest unread, as
    // their kinds cannot be known.
    for (auto kind = kinds.find(0); kind != kinds.end() && kind->first == values.size(); ++kind)
        values.push_back(takeArgument(kind->second, args));
    va_end(args);
    return CFStringFormatArguments(format, values);
}

} // namespace CF
