#include "StringFormat.h"
#include "CFRuntime.h"
#include "Unicode.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace CF {

namespace {

enum class Length { None, Char, Short, Long, LongLong, Size, PtrDiff, IntMax, LongDouble };

struct Spec {
    std::string text; // the conversion as written, with '*' left in place
    Length length{Length::None};
    char conversion{0};
    int starCount{0};
};

// Reads one conversion starting after '%'; returns the index after it, or npos when malformed.
size_t parseSpec(const std::string& format, size_t i, Spec& spec) {
    size_t start = i;
    while (i < format.size() && std::strchr("-+ #0'", format[i]))
        ++i;
    auto skipNumberOrStar = [&] {
        if (i < format.size() && format[i] == '*') {
            ++spec.starCount;
            ++i;
            return;
        }
        while (i < format.size() && format[i] >= '0' && format[i] <= '9')
            ++i;
    };
    skipNumberOrStar();
    if (i < format.size() && format[i] == '.') {
        ++i;
        skipNumberOrStar();
    }
    size_t lengthStart = i;
    while (i < format.size() && std::strchr("hlqzjtL", format[i]))
        ++i;
    std::string length = format.substr(lengthStart, i - lengthStart);
    if (length == "hh")
        spec.length = Length::Char;
    else if (length == "h")
        spec.length = Length::Short;
    else if (length == "l")
        spec.length = Length::Long;
    else if (length == "ll" || length == "q")
        spec.length = Length::LongLong;
    else if (length == "z")
        spec.length = Length::Size;
    else if (length == "t")
        spec.length = Length::PtrDiff;
    else if (length == "j")
        spec.length = Length::IntMax;
    else if (length == "L")
        spec.length = Length::LongDouble;
    else if (!length.empty())
        return std::string::npos;
    if (i >= format.size())
        return std::string::npos;
    spec.conversion = format[i];
    // printf never sees our own length letter 'q'.
    std::string flagsAndWidth = format.substr(start, lengthStart - start);
    std::string printfLength = length == "q" ? "ll" : length;
    spec.text = "%" + flagsAndWidth + printfLength + spec.conversion;
    return i + 1;
}

template <typename Value>
std::string render(const std::string& text, int stars[2], int starCount, Value value) {
    char small[128];
    int needed;
    if (starCount == 0)
        needed = std::snprintf(small, sizeof small, text.c_str(), value);
    else if (starCount == 1)
        needed = std::snprintf(small, sizeof small, text.c_str(), stars[0], value);
    else
        needed = std::snprintf(small, sizeof small, text.c_str(), stars[0], stars[1], value);
    if (needed < 0)
        return {};
    if (static_cast<size_t>(needed) < sizeof small)
        return std::string(small, static_cast<size_t>(needed));
    std::string big(static_cast<size_t>(needed) + 1, '\0');
    if (starCount == 0)
        std::snprintf(big.data(), big.size(), text.c_str(), value);
    else if (starCount == 1)
        std::snprintf(big.data(), big.size(), text.c_str(), stars[0], value);
    else
        std::snprintf(big.data(), big.size(), text.c_str(), stars[0], stars[1], value);
    big.resize(static_cast<size_t>(needed));
    return big;
}

std::string renderSigned(const Spec& spec, int stars[2], va_list& args) {
    switch (spec.length) {
    case Length::Long:
        return render(spec.text, stars, spec.starCount, va_arg(args, long));
    case Length::LongLong:
        return render(spec.text, stars, spec.starCount, va_arg(args, long long));
    case Length::Size:
        return render(spec.text, stars, spec.starCount, va_arg(args, ptrdiff_t));
    case Length::PtrDiff:
        return render(spec.text, stars, spec.starCount, va_arg(args, ptrdiff_t));
    case Length::IntMax:
        return render(spec.text, stars, spec.starCount, va_arg(args, intmax_t));
    default:
        return render(spec.text, stars, spec.starCount, va_arg(args, int));
    }
}

std::string renderUnsigned(const Spec& spec, int stars[2], va_list& args) {
    switch (spec.length) {
    case Length::Long:
        return render(spec.text, stars, spec.starCount, va_arg(args, unsigned long));
    case Length::LongLong:
        return render(spec.text, stars, spec.starCount, va_arg(args, unsigned long long));
    case Length::Size:
        return render(spec.text, stars, spec.starCount, va_arg(args, size_t));
    case Length::PtrDiff:
        return render(spec.text, stars, spec.starCount, va_arg(args, ptrdiff_t));
    case Length::IntMax:
        return render(spec.text, stars, spec.starCount, va_arg(args, uintmax_t));
    default:
        return render(spec.text, stars, spec.starCount, va_arg(args, unsigned int));
    }
}

std::string describeObject(CFTypeRef object) {
    if (!object)
        return "(null)";
    return CF::object(object)->description();
}

std::string utf16CString(const UniChar* chars) {
    if (!chars)
        return "(null)";
    size_t length = 0;
    while (chars[length])
        ++length;
    return encodeUTF8(std::u16string_view(reinterpret_cast<const char16_t*>(chars), length));
}

} // namespace

std::string formatUTF8(const std::string& format, va_list arguments) {
    va_list args;
    va_copy(args, arguments);
    std::string out;
    size_t i = 0;
    while (i < format.size()) {
        char c = format[i];
        if (c != '%') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out.push_back('%');
            i += 2;
            continue;
        }
        Spec spec;
        size_t next = parseSpec(format, i + 1, spec);
        if (next == std::string::npos) {
            // A malformed conversion is copied as it stands rather than guessed at.
            out.append(format, i, std::string::npos);
            break;
        }
        int stars[2] = {0, 0};
        for (int k = 0; k < spec.starCount; ++k)
            stars[k] = va_arg(args, int);
        switch (spec.conversion) {
        case '@': {
            std::string text = describeObject(va_arg(args, CFTypeRef));
            out += render(spec.text.substr(0, spec.text.size() - 1) + "s", stars, spec.starCount,
                          text.c_str());
            break;
        }
        case 'd':
        case 'i':
            out += renderSigned(spec, stars, args);
            break;
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            out += renderUnsigned(spec, stars, args);
            break;
        case 'c':
            out += render(spec.text, stars, spec.starCount, va_arg(args, int));
            break;
        case 'C': {
            char16_t unit = static_cast<char16_t>(va_arg(args, int));
            out += encodeUTF8(std::u16string_view(&unit, 1));
            break;
        }
        case 's': {
            const char* text = va_arg(args, const char*);
            out += render(spec.text, stars, spec.starCount, text ? text : "(null)");
            break;
        }
        case 'S':
            out += utf16CString(va_arg(args, const UniChar*));
            break;
        case 'p':
            out += render(spec.text, stars, spec.starCount, va_arg(args, void*));
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            if (spec.length == Length::LongDouble)
                out += render(spec.text, stars, spec.starCount, va_arg(args, long double));
            else
                out += render(spec.text, stars, spec.starCount, va_arg(args, double));
            break;
        default:
            out.append(format, i, next - i);
            break;
        }
        i = next;
    }
    va_end(args);
    return out;
}

} // namespace CF
