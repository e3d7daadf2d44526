/*
 * Checks strings at their borders: conversion to and from bytes in several encodings, formatting
 * with variable arguments, and comparison. Text usually goes in as bytes of one encoding and is
 * judged by its UTF-8 form or by the bytes it gives back. Lengths and ranges count UTF-16 units
 * while buffers count bytes, and several tests exist to keep the two apart. Refusals are tested
 * beside the conversions, since input that does not fit must give null or false and not a damaged
 * string.
 */
#include "CoreFoundation/CFString.h"
#include "CoreFoundation/CFCppSupport.h"
#include "CoreFoundation/CFNumber.h"
#include "PythonMacRoman.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(CFString, ConstantStringsAreSharedAndImmortal) {
    CFStringRef a = CFSTR("com.zindor.TondraCM");
    // Compares addresses: equal literals must give the same object, not merely equal text.
    EXPECT_EQ(a, CFSTR("com.zindor.TondraCM"));
    // The test owns no reference here, so this is one release too many on purpose. A constant
    // string must ignore it, and the lines below go on using the object.
    CFRelease(a);
    EXPECT_EQ(CFStringGetLength(a), 19);
    EXPECT_STREQ(CFStringGetCStringPtr(a, kCFStringEncodingUTF8), "com.zindor.TondraCM");
}

TEST(CFString, EncodingsRoundTrip) {
    struct Case {
        const char* name;
        // A string object and not a C string, because UTF-16 text contains zero bytes: "Café"
        // takes eight bytes, and the first of them is zero.
        std::string bytes;
        CFStringEncoding encoding;
        const char* utf8;
    };
    const Case cases[] = {
        {"utf8", "Caf\xC3\xA9", kCFStringEncodingUTF8, "Caf\xC3\xA9"},
        {"mac roman", "Caf\x8E", kCFStringEncodingMacRoman, "Caf\xC3\xA9"},
        {"mac roman latin1", "\xA5 \xD0", kCFStringEncodingMacRomanLatin1,
         "\xE2\x80\xA2 \xE2\x80\x93"},
        {"latin1", "Caf\xE9", kCFStringEncodingISOLatin1, "Caf\xC3\xA9"},
        {"utf16be", std::string("\0C\0a\0f\0\xE9", 8), kCFStringEncodingUTF16BE, "Caf\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFRef<CFStringRef> s(
            CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(c.bytes.data()),
                                    static_cast<CFIndex>(c.bytes.size()), c.encoding, false));
        ASSERT_TRUE(s);
        EXPECT_EQ(CFStringCopyStdString(s.get()), c.utf8);
        char back[64] = {};
        // Converts back with the encoding of the input, so the original bytes must return and not
        // just the same characters.
        ASSERT_TRUE(CFStringGetCString(s.get(), back, sizeof back, c.encoding));
        // memcmp looks at the full length, where a string comparison would stop at the first zero
        // byte of the UTF-16 case.
        EXPECT_EQ(std::memcmp(back, c.bytes.data(), c.bytes.size()), 0);
    }
}

// Goes through all 256 byte values in both directions. The expected characters come from a
// separate table, because a round trip alone would also pass if both directions shared one
// mistake.
TEST(CFString, MacRomanBytesAreTheCharactersOfAnIndependentTable) {
    for (int value = 0; value < 256; ++value) {
        SCOPED_TRACE(value);
        UInt8 byte = static_cast<UInt8>(value);
        CFRef<CFStringRef> s(
            CFStringCreateWithBytes(nullptr, &byte, 1, kCFStringEncodingMacRoman, false));
        ASSERT_TRUE(s);
        ASSERT_EQ(CFStringGetLength(s.get()), 1);
        EXPECT_EQ(CFStringGetCharacterAtIndex(s.get(), 0), kPythonMacRoman[value]);
        UInt8 back = 0;
        CFIndex used = 0;
        // The return value counts characters converted and used counts bytes written; both are 1
        // here. The loss byte of 0 asks for no substitute, so a character without a mapping would
        // not be hidden by one.
        EXPECT_EQ(CFStringGetBytes(s.get(), CFRangeMake(0, 1), kCFStringEncodingMacRoman, 0, false,
                                   &back, 1, &used),
                  1);
        EXPECT_EQ(used, 1);
        EXPECT_EQ(back, byte);
    }
}

// A character outside the Basic Multilingual Plane is two units of the string; GetBytes
// converts them together: to its four UTF-8 bytes, not to two U+FFFD, and to one loss byte
// where the encoding has no such character.
TEST(CFString, GetBytesConvertsCharactersOutsideTheBMPWhole) {
    // The literal is split because a hexadecimal escape takes as many digits as follow: joined,
    // the last escape would swallow the "b".
    CFRef<CFStringRef> s(CFStringCreateWithStdString("a\xF0\x9F\x98\x80"
                                                     "b"));
    // One unit for "a", two for the emoji and one for "b".
    ASSERT_EQ(CFStringGetLength(s.get()), 4);
    struct Case {
        const char* name;
        // Counted in UTF-16 units. The range (1, 2) takes the surrogate pair D83D DE00 and nothing
        // else.
        CFRange range;
        CFStringEncoding encoding;
        UInt8 lossByte;
        // Also in units, and so not the number of bytes: in Mac Roman four units are converted
        // into the three bytes "a?b", with one loss byte for the pair.
        CFIndex converted;
        std::string bytes;
    };
    const Case cases[] = {
        {"utf8", CFRangeMake(0, 4), kCFStringEncodingUTF8, 0, 4,
         "a\xF0\x9F\x98\x80"
         "b"},
        {"utf16be", CFRangeMake(1, 2), kCFStringEncodingUTF16BE, 0, 2,
         std::string("\xD8\x3D\xDE\x00", 4)},
        {"mac roman", CFRangeMake(0, 4), kCFStringEncodingMacRoman, '?', 4, "a?b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UInt8 buffer[16] = {};
        CFIndex used = 0;
        EXPECT_EQ(CFStringGetBytes(s.get(), c.range, c.encoding, c.lossByte, false, buffer,
                                   sizeof buffer, &used),
                  c.converted);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), static_cast<size_t>(used)),
                  c.bytes);
    }
}

TEST(CFString, InvalidInputIsRefused) {
    // 0xC3 opens a sequence of two bytes, and the input ends before the second.
    const UInt8 badUTF8[] = {'a', 0xC3};
    EXPECT_EQ(CFStringCreateWithBytes(nullptr, badUTF8, 2, kCFStringEncodingUTF8, false), nullptr);
    // These bytes would decode to U+D800, half of a surrogate pair, which is no character of its
    // own in UTF-8.
    const UInt8 surrogate[] = {0xED, 0xA0, 0x80};
    EXPECT_EQ(CFStringCreateWithBytes(nullptr, surrogate, 3, kCFStringEncodingUTF8, false),
              nullptr);
    const UInt8 highASCII[] = {0x80};
    EXPECT_EQ(CFStringCreateWithBytes(nullptr, highASCII, 1, kCFStringEncodingASCII, false),
              nullptr);
}

TEST(CFString, PascalStringsMustFit) {
    Str255 buffer;
    ASSERT_TRUE(CFStringGetPascalString(CFSTR("Caf\u00e9"), buffer, sizeof buffer,
                                        kCFStringEncodingMacRomanLatin1));
    // A Pascal string keeps its length in byte 0 and its text from byte 1. "Café" is four bytes in
    // this encoding, so the last letter, 0x8E, is at index 4.
    EXPECT_EQ(buffer[0], 4);
    EXPECT_EQ(buffer[4], 0x8E);
    // Four bytes hold the length and three letters, one too few for "Café", which needs five. The
    // string is refused and not cut short.
    unsigned char small[4];
    EXPECT_FALSE(CFStringGetPascalString(CFSTR("Caf\u00e9"), small, sizeof small,
                                         kCFStringEncodingMacRoman));
    // Mac Roman has no such character, so the call fails although the buffer is large enough.
    EXPECT_FALSE(
        CFStringGetPascalString(CFSTR("\u4e2d"), buffer, sizeof buffer, kCFStringEncodingMacRoman));
    // The length byte cannot count past 255, so 300 characters do not fit in a Pascal string.
    CFRef<CFStringRef> long300(CFStringCreateWithStdString(std::string(300, 'x')));
    EXPECT_FALSE(
        CFStringGetPascalString(long300.get(), buffer, sizeof buffer, kCFStringEncodingMacRoman));
}

TEST(CFString, FormatHandlesObjectsAndPrintfConversions) {
    // The number object made from this prints as its plain value through %@, the last conversion
    // of the format.
    int answer = 42;
    CFRef<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberIntType, &answer));
    CFRef<CFStringRef> s(CFStringCreateWithFormat(
        nullptr, nullptr, CFSTR("%@ %@|%d|%5.2f|%-4s|%ld|%x|%%|%@"), CFSTR("Tondra"), CFSTR("Cut"),
        -7, 3.14159, "ab", 1234567890123L, 255u, number.get()));
    EXPECT_EQ(CFStringCopyStdString(s.get()), "Tondra Cut|-7| 3.14|ab  |1234567890123|ff|%|42");
    // A null object prints as "(null)" and is not followed.
    CFRef<CFStringRef> null(CFStringCreateWithFormat(nullptr, nullptr, CFSTR("[%@]"), nullptr));
    EXPECT_EQ(CFStringCopyStdString(null.get()), "[(null)]");
}

// Translations reorder arguments by position; the va_list is still read in its own order.
TEST(CFString, FormatTakesArgumentsByPosition) {
    CFRef<CFStringRef> reordered(CFStringCreateWithFormat(
        nullptr, nullptr, CFSTR("%2$@ %1$@ (%3$d)"), CFSTR("Cut"), CFSTR("Tondra"), 3));
    EXPECT_EQ(CFStringCopyStdString(reordered.get()), "Tondra Cut (3)");
    // A star takes the width from the arguments, ahead of the value: 4 and 7 give "   7", then 3
    // and "a" give "a  " because the minus sign pads on the right.
    CFRef<CFStringRef> starred(
        CFStringCreateWithFormat(nullptr, nullptr, CFSTR("[%*d|%-*@]"), 4, 7, 3, CFSTR("a")));
    EXPECT_EQ(CFStringCopyStdString(starred.get()), "[   7|a  ]");
    // Width and precision count characters and not bytes. The accented letter takes two bytes in
    // UTF-8 but still gets two spaces for a width of 3, and a precision of 1 cuts "ab" to "a".
    CFRef<CFStringRef> wide(CFStringCreateWithFormat(nullptr, nullptr, CFSTR("%C%c|%3@|%.1@"),
                                                     0x00E9, 'x', CFSTR("\u00E9"), CFSTR("ab")));
    EXPECT_EQ(CFStringCopyStdString(wide.get()), "\xC3\xA9x|  \xC3\xA9|a");
}

TEST(CFString, CompareHonoursItsFlags) {
    // The first difference is "T" against "t", and the capital has the lower code.
    EXPECT_EQ(CFStringCompare(CFSTR("com.zindor.TondraAgent"), CFSTR("com.zindor.tondraagent"), 0),
              kCFCompareLessThan);
    EXPECT_EQ(CFStringCompare(CFSTR("com.zindor.TondraAgent"), CFSTR("com.zindor.tondraagent"),
                              kCFCompareCaseInsensitive),
              kCFCompareEqualTo);
    // Without the flag "1" sorts before "9"; with it the digits are read as numbers, and 10 comes
    // after 9.
    EXPECT_EQ(CFStringCompare(CFSTR("file10"), CFSTR("file9"), 0), kCFCompareLessThan);
    EXPECT_EQ(CFStringCompare(CFSTR("file10"), CFSTR("file9"), kCFCompareNumerically),
              kCFCompareGreaterThan);
    // A constant string and one made at run time are different objects, so this equality rests on
    // their content.
    EXPECT_TRUE(CFEqual(CFSTR("a"), CFRef<CFStringRef>(CFStringCreateWithStdString("a")).get()));
}
