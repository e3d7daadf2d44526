/*
 * Implements immutable string creation, access, conversion and comparison over String objects that
 * hold UTF-16 code units. Creation decodes the input bytes into units and wraps them with
 * makeString; the export functions encode the units again into a caller's buffer. Lengths, indexes
 * and ranges therefore count units, not characters or bytes. String literals take another path,
 * through a table that keeps one immortal object per text.
 */
#include "CFStringObject.h"
#include "StringFormat.h"
#include "Unicode.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace CF {

std::string String::description() const {
    return encodeUTF8(mChars);
}

// Public functions go through this and test the result for null before using the string.
const String* string(CFStringRef ref) {
    return as<String>(ref, TypeID::String);
}

// The new object's first reference belongs to the caller.
CFStringRef makeString(std::u16string chars) {
    return toRef<CFStringRef>(new String(std::move(chars)));
}

namespace {

// Folds ASCII and the Latin-1 capitals only, one unit to one unit, so the length never changes:
// 0xC9 (É) becomes 0xE9 (é). Greek or Cyrillic capitals stay as they are and still differ from
// their small forms.
char16_t foldCase(char16_t c) {
    if (c >= 'A' && c <= 'Z')
        return static_cast<char16_t>(c + 32);
    // 0xD7 is the multiplication sign in the middle of the capitals; adding 32 would turn it into
    // the division sign.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<char16_t>(c + 32);
    return c;
}

bool isDigit(char16_t c) {
    return c >= '0' && c <= '9';
}

// Compares runs of digits by value and everything else unit by unit. For "file10" and "file9" the
// prefix matches, then the runs "10" and "9" differ in length, so the first string is greater; a
// plain comparison would put it first because '1' is below '9'.
CFComparisonResult compareNumerically(std::u16string_view a, std::u16string_view b, bool fold) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            size_t iEnd = i, jEnd = j;
            while (iEnd < a.size() && isDigit(a[iEnd]))
                ++iEnd;
            while (jEnd < b.size() && isDigit(b[jEnd]))
                ++jEnd;
            std::u16string_view x = a.substr(i, iEnd - i), y = b.substr(j, jEnd - j);
            // Leading zeros don't count, but one digit is kept so that "000" is compared as "0".
            while (x.size() > 1 && x[0] == '0')
                x.remove_prefix(1);
            while (y.size() > 1 && y[0] == '0')
                y.remove_prefix(1);
            // Without leading zeros the longer run is the larger number, and runs of equal length
            // order like text. Nothing is converted to an integer, so long runs can't overflow.
            if (x.size() != y.size())
                return x.size() < y.size() ? kCFCompareLessThan : kCFCompareGreaterThan;
            if (x != y)
                return x < y ? kCFCompareLessThan : kCFCompareGreaterThan;
            // The runs may differ in length, as with "007" and "7", so each index moves to the end
            // of its own run. Strings that differ only in such zeros compare as equal.
            i = iEnd, j = jEnd;
            continue;
        }
        char16_t x = fold ? foldCase(a[i]) : a[i];
        char16_t y = fold ? foldCase(b[j]) : b[j];
        if (x != y)
            return x < y ? kCFCompareLessThan : kCFCompareGreaterThan;
        ++i, ++j;
    }
    if (i == a.size() && j == b.size())
        return kCFCompareEqualTo;
    // One string ran out first, and it sorts lower: "file" comes before "file1".
    return i == a.size() ? kCFCompareLessThan : kCFCompareGreaterThan;
}

std::u16string folded(std::u16string_view text) {
    std::u16string out(text);
    std::transform(out.begin(), out.end(), out.begin(), foldCase);
    return out;
}

} // namespace

} // namespace CF

using CF::String;

CFTypeID CFStringGetTypeID() {
    return static_cast<CFTypeID>(CF::TypeID::String);
}

// Returns the same object for the same text each time, so equal literals share one pointer and
// CFEqual settles them without comparing contents.
CFStringRef __CFStringMakeConstantString(const char* utf8) {
    static std::mutex mutex;
    // Never destroyed, like the constant strings it holds.
    static auto& table = *new std::unordered_map<std::string, CFStringRef>;
    // Held across both the lookup and the insertion, so two threads can't create separate objects
    // for one text.
    std::lock_guard lock(mutex);
    auto found = table.find(utf8);
    if (found != table.end())
        return found->second;
    auto* s = new String(CF::decodeUTF8(utf8).value_or(std::u16string()));
    // The table hands out its reference without retaining, so a caller's CFRelease must not be
    // able to free the string.
    s->makeImmortal();
    // Keeps the original bytes, which CFStringGetCStringPtr can later return without converting.
    s->setConstantText(utf8);
    CFStringRef ref = CF::toRef<CFStringRef>(s);
    table.emplace(utf8, ref);
    return ref;
}

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* cString,
                                      CFStringEncoding encoding) {
    if (!cString)
        return nullptr;
    auto chars = CF::decode(reinterpret_cast<const UInt8*>(cString),
                            static_cast<CFIndex>(std::strlen(cString)), encoding, false);
    // Bytes that don't decode in the given encoding give null, not a partial string.
    return chars ? CF::makeString(std::move(*chars)) : nullptr;
}

CFStringRef CFStringCreateWithBytes(CFAllocatorRef, const UInt8* bytes, CFIndex numBytes,
                                    CFStringEncoding encoding, Boolean isExternalRepresentation) {
    auto chars = CF::decode(bytes, numBytes, encoding, isExternalRepresentation);
    return chars ? CF::makeString(std::move(*chars)) : nullptr;
}

CFStringRef CFStringCreateWithCharacters(CFAllocatorRef, const UniChar* chars, CFIndex numChars) {
    // A null pointer is accepted only together with a count of zero.
    if (numChars < 0 || (numChars > 0 && !chars))
        return nullptr;
    return CF::makeString(
        std::u16string(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(numChars)));
}

CFStringRef CFStringCreateCopy(CFAllocatorRef, CFStringRef string) {
    const String* s = CF::string(string);
    if (!s)
        return nullptr;
    // An immutable string can't change, so another reference serves as the copy. A mutable one
    // needs its units duplicated; in both cases the caller has one reference to release.
    if (!s->isMutable())
        return static_cast<CFStringRef>(CFRetain(string));
    return CF::makeString(s->chars());
}

CFStringRef CFStringCreateWithFormatAndArguments(CFAllocatorRef, CFDictionaryRef,
                                                 CFStringRef format, va_list arguments) {
    const String* f = CF::string(format);
    if (!f)
        return nullptr;
    // Formatting works on UTF-8, so the format is encoded first and the result decoded back. The
    // argument list is used up here; the caller must still call va_end and can't read from it
    // again.
    std::string text = CF::formatUTF8(CF::encodeUTF8(f->chars()), arguments);
    return CF::makeString(CF::decodeUTF8(text).value_or(std::u16string()));
}

CFStringRef CFStringCreateWithFormat(CFAllocatorRef allocator, CFDictionaryRef formatOptions,
                                     CFStringRef format, ...) {
    va_list arguments;
    va_start(arguments, format);
    CFStringRef result =
        CFStringCreateWithFormatAndArguments(allocator, formatOptions, format, arguments);
    va_end(arguments);
    return result;
}

CFIndex CFStringGetLength(CFStringRef string) {
    const String* s = CF::string(string);
    // A character outside the Basic Multilingual Plane, such as most emoji, counts as 2.
    return s ? static_cast<CFIndex>(s->chars().size()) : 0;
}

UniChar CFStringGetCharacterAtIndex(CFStringRef string, CFIndex index) {
    const String* s = CF::string(string);
    // An index out of range gives 0, which can't be told apart from a NUL unit in the string.
    if (!s || index < 0 || static_cast<size_t>(index) >= s->chars().size())
        return 0;
    return s->chars()[static_cast<size_t>(index)];
}

void CFStringGetCharacters(CFStringRef string, CFRange range, UniChar* buffer) {
    const String* s = CF::string(string);
    // A range that runs past the end copies nothing at all, leaving the buffer as it was.
    if (!s || !buffer || range.location < 0 || range.length < 0 ||
        static_cast<size_t>(range.location + range.length) > s->chars().size())
        return;
    std::memcpy(buffer, s->chars().data() + range.location,
                static_cast<size_t>(range.length) * sizeof(UniChar));
}

const char* CFStringGetCStringPtr(CFStringRef string, CFStringEncoding encoding) {
    const String* s = CF::string(string);
    // Only a string with constant text has bytes to point to. Null is an ordinary answer here, and
    // callers then fall back to CFStringGetCString.
    if (!s || s->constantText().empty() || encoding != kCFStringEncodingUTF8)
        return nullptr;
    return s->constantText().c_str();
}

Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize,
                           CFStringEncoding encoding) {
    const String* s = CF::string(string);
    if (!s || !buffer || bufferSize <= 0)
        return false;
    auto bytes = CF::encode(s->chars(), encoding);
    // Equality is refused as well, because the terminator needs a byte: 5 encoded bytes take a
    // buffer of 6. On failure nothing is written.
    if (!bytes || static_cast<CFIndex>(bytes->size()) >= bufferSize)
        return false;
    std::memcpy(buffer, bytes->data(), bytes->size());
    buffer[bytes->size()] = '\0';
    return true;
}

Boolean CFStringGetPascalString(CFStringRef string, StringPtr buffer, CFIndex bufferSize,
                                CFStringEncoding encoding) {
    const String* s = CF::string(string);
    if (!s || !buffer || bufferSize <= 0)
        return false;
    auto bytes = CF::encode(s->chars(), encoding);
    // The length byte counts too, and a Pascal string holds at most 255 bytes.
    if (!bytes || bytes->size() > 255 || static_cast<CFIndex>(bytes->size()) + 1 > bufferSize)
        return false;
    // Fits in one byte thanks to the limit of 255 above; no terminator follows the text.
    buffer[0] = static_cast<unsigned char>(bytes->size());
    std::memcpy(buffer + 1, bytes->data(), bytes->size());
    return true;
}

// Converts as much of the range as it can and returns the number of units consumed, while
// usedBufferLength gets the bytes produced. With a null buffer it only measures, and
// maxBufferLength is ignored.
CFIndex CFStringGetBytes(CFStringRef string, CFRange range, CFStringEncoding encoding,
                         UInt8 lossByte, Boolean, UInt8* buffer, CFIndex maxBufferLength,
                         CFIndex* usedBufferLength) {
    const String* s = CF::string(string);
    if (usedBufferLength)
        *usedBufferLength = 0;
    if (!s || range.location < 0 || range.length < 0 ||
        static_cast<size_t>(range.location + range.length) > s->chars().size())
        return 0;
    CFIndex converted = 0;
    CFIndex used = 0;
    CFIndex end = range.location + range.length;
    for (CFIndex i = range.location; i < end;) {
        // A character outside the Basic Multilingual Plane is a pair of units in the string,
        // converted together: apart, each half is malformed.
        CFIndex unitCount = i + 1 < end && Support::isHighSurrogate(s->chars()[i]) &&
                                    Support::isLowSurrogate(s->chars()[i + 1])
                                ? 2
                                : 1;
        std::u16string_view unit(s->chars().data() + i, static_cast<size_t>(unitCount));
        auto bytes = CF::encode(unit, encoding);
        if (!bytes) {
            // Without a loss byte, conversion stops before the first character the encoding can't
            // express, and the counts cover what came earlier. With one, a whole surrogate pair is
            // replaced by a single byte yet counts as two units.
            if (!lossByte)
                break;
            bytes = std::string(1, static_cast<char>(lossByte));
        }
        // Checked before copying, so a character is never split. For "é€" in UTF-8 with room for 4
        // bytes, é takes 2, € would need 3 more, and the result is 1 unit and 2 bytes.
        if (buffer && used + static_cast<CFIndex>(bytes->size()) > maxBufferLength)
            break;
        if (buffer)
            std::memcpy(buffer + used, bytes->data(), bytes->size());
        used += static_cast<CFIndex>(bytes->size());
        converted += unitCount;
        i += unitCount;
    }
    if (usedBufferLength)
        *usedBufferLength = used;
    return converted;
}

CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding) {
    // A single unit takes at most 3 bytes in UTF-8, and a surrogate pair takes 4 for its 2 units,
    // well within 6. The terminator isn't included, so callers add it themselves.
    if (encoding == kCFStringEncodingUTF8)
        return length * 3;
    if (encoding == kCFStringEncodingUnicode || encoding == kCFStringEncodingUTF16BE ||
        encoding == kCFStringEncodingUTF16LE)
        return length * 2;
    return length;
}

CFComparisonResult CFStringCompare(CFStringRef a, CFStringRef b,
                                   CFStringCompareFlags compareOptions) {
    const String* left = CF::string(a);
    const String* right = CF::string(b);
    // Null sorts before every string and equals only another null.
    if (!left || !right)
        return left == right ? kCFCompareEqualTo
                             : (left ? kCFCompareGreaterThan : kCFCompareLessThan);
    bool fold = compareOptions & kCFCompareCaseInsensitive;
    if (compareOptions & kCFCompareNumerically)
        return CF::compareNumerically(left->chars(), right->chars(), fold);
    std::u16string x = fold ? CF::folded(left->chars()) : left->chars();
    std::u16string y = fold ? CF::folded(right->chars()) : right->chars();
    // Orders by code unit value, not by language rules. "Zebra" comes before "apple" because 'Z'
    // is 0x5A and 'a' is 0x61; with folding, 'z' is 0x7A and the order is reversed.
    int order = x.compare(y);
    return order < 0 ? kCFCompareLessThan : order > 0 ? kCFCompareGreaterThan : kCFCompareEqualTo;
}
