/*
 * Checks reading and writing of property lists in the XML and binary forms. Trees built in memory
 * are written and read back, while hand-written text is fed to the reader to pin down what each
 * element means, what is refused and how deep nesting may go. Most comparisons use CFEqual on
 * whole objects, so a value of the right text but the wrong type fails. Small helpers build the
 * input and the expected objects and return owning references, which keeps both alive during a
 * comparison.
 */
#include "CoreFoundation/CFPropertyList.h"
#include "CoreFoundation/CFArray.h"
#include "CoreFoundation/CFCppSupport.h"
#include "CoreFoundation/CFDate.h"
#include "CoreFoundation/CFDictionary.h"
#include "CoreFoundation/CFNumber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <string>

namespace {

// The length comes from the string and not from a terminating zero, so bytes of value zero inside
// the text are kept.
CFRef<CFDataRef> dataOf(const std::string& text) {
    return CFRef<CFDataRef>(CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(text.data()),
                                         static_cast<CFIndex>(text.size())));
}

// Builds a dictionary that holds an array of data, a number, a boolean and a date, beside a string
// under a key that is not ASCII. The type callbacks make the containers retain their members, so
// the local references may go when the function returns.
CFRef<CFDictionaryRef> sampleTree() {
    // Zero and 0xFE cannot stand as plain text, so the XML form has to encode these bytes to bring
    // them back.
    const UInt8 alias[] = {0, 1, 2, 3, 0xFE};
    CFRef<CFDataRef> data(CFDataCreate(nullptr, alias, sizeof alias));
    SInt64 negative = -5;
    CFRef<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberSInt64Type, &negative));
    CFRef<CFDateRef> date(CFDateCreate(nullptr, 10.0));
    const void* items[] = {data.get(), number.get(), kCFBooleanTrue, date.get()};
    CFRef<CFArrayRef> array(CFArrayCreate(nullptr, items, 4, &kCFTypeArrayCallBacks));
    const void* keys[] = {CFSTR("Items"), CFSTR("Name \u00e9")};
    const void* values[] = {array.get(), CFSTR("Tondra")};
    return CFRef<CFDictionaryRef>(CFDictionaryCreate(nullptr, keys, values, 2,
                                                     &kCFTypeDictionaryKeyCallBacks,
                                                     &kCFTypeDictionaryValueCallBacks));
}

} // namespace

TEST(CFPropertyList, TreesRoundTripInBothForms) {
    CFRef<CFDictionaryRef> tree = sampleTree();
    for (CFPropertyListFormat format :
         {kCFPropertyListXMLFormat_v1_0, kCFPropertyListBinaryFormat_v1_0}) {
        SCOPED_TRACE(format);
        CFRef<CFDataRef> bytes(CFPropertyListCreateData(nullptr, tree.get(), format, 0, nullptr));
        ASSERT_TRUE(bytes);
        CFPropertyListFormat seen{};
        // The reader is not told the form; it must recognise it from the bytes and report it
        // through seen.
        CFRef<CFPropertyListRef> back(CFPropertyListCreateWithData(
            nullptr, bytes.get(), kCFPropertyListImmutable, &seen, nullptr));
        ASSERT_TRUE(back);
        EXPECT_EQ(seen, format);
        // Compares the trees by content, including the types of the nested values, since the
        // objects read back are new ones.
        EXPECT_TRUE(CFEqual(back.get(), tree.get()));
    }
}

TEST(CFPropertyList, XMLFormIsThePublishedOne) {
    CFRef<CFDataRef> ab = dataOf("ab");
    const void* items[] = {ab.get()};
    CFRef<CFArrayRef> array(CFArrayCreate(nullptr, items, 1, &kCFTypeArrayCallBacks));
    CFRef<CFDataRef> bytes(
        CFPropertyListCreateData(nullptr, array.get(), kCFPropertyListXMLFormat_v1_0, 0, nullptr));
    // The data carries no terminating zero, so the text is built from pointer and length.
    std::string text(reinterpret_cast<const char*>(CFDataGetBytePtr(bytes.get())),
                     static_cast<size_t>(CFDataGetLength(bytes.get())));
    EXPECT_NE(text.find("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\""),
              std::string::npos);
    size_t open = text.find("<data>");
    // Must hold before the next line: with open at npos, open + 6 would wrap round to 5 and the
    // search would start in an unrelated place.
    ASSERT_NE(open, std::string::npos) << text;
    // The 6 steps over "<data>". The first character after it that is not white space must begin
    // "YWI=", the Base64 text of "ab", so the indentation is left free and the encoding is not.
    EXPECT_EQ(text.find("YWI=", open), text.find_first_not_of(" \t\n", open + 6)) << text;
}

// Looks for partial results. The unclosed array holds one complete integer, and a reader that gave
// back what it had collected would return an array of one element and fail here.
TEST(CFPropertyList, BrokenInputGivesNothing) {
    const char* broken[] = {
        "",
        "not a plist",
        "<plist><array><integer>1</integer>",
        "<plist><dict><key>a</key></dict></plist>",
        "bplist00\xff\xff\xff",
        "bplist00",
    };
    for (const char* text : broken) {
        CFRef<CFDataRef> data = dataOf(text);
        CFRef<CFPropertyListRef> list(CFPropertyListCreateWithData(
            nullptr, data.get(), kCFPropertyListImmutable, nullptr, nullptr));
        // The type is asked before the count, because CFArrayGetCount may be used on an array
        // only. A null result ends the condition at its first part.
        EXPECT_FALSE(list && CFGetTypeID(list.get()) == CFArrayGetTypeID() &&
                     CFArrayGetCount(static_cast<CFArrayRef>(list.get())) > 0)
            << text;
    }
}

TEST(CFPropertyList, ReadsLenientXML) {
    // The input has no XML declaration or document type, a comment before the value, and Base64
    // text broken by line ends. Without the white space it is "AAECAw==": eight characters make
    // six bytes, less two for the padding, which leaves the four expected below.
    CFRef<CFDataRef> data = dataOf("<plist version=\"1.0\"><!-- note --><array>"
                                   "<data>\n  AAEC\n  Aw==\n</data><true/></array></plist>");
    CFRef<CFPropertyListRef> list(
        CFPropertyListCreateWithData(nullptr, data.get(), 0, nullptr, nullptr));
    ASSERT_TRUE(list);
    auto array = static_cast<CFArrayRef>(list.get());
    ASSERT_EQ(CFArrayGetCount(array), 2);
    EXPECT_EQ(CFDataGetLength(static_cast<CFDataRef>(CFArrayGetValueAtIndex(array, 0))), 4);
}

namespace {

// Gives an empty reference when the text is refused, so callers can test the result directly. The
// input data is released on return; the result is used after that.
CFRef<CFPropertyListRef> readXML(const std::string& text,
                                 CFOptionFlags options = kCFPropertyListImmutable) {
    CFRef<CFDataRef> data = dataOf(text);
    return CFRef<CFPropertyListRef>(
        CFPropertyListCreateWithData(nullptr, data.get(), options, nullptr, nullptr));
}

// Wraps one value in the full header and the plist element, for cases where the surroundings
// should not matter. Tests of the surroundings themselves write their text out.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

// The helpers from here on return the general property list type, so that objects of different
// kinds fit into one table of expected values.
CFRef<CFPropertyListRef> number(SInt64 value) {
    return CFRef<CFPropertyListRef>(CFNumberCreate(nullptr, kCFNumberSInt64Type, &value));
}

CFRef<CFPropertyListRef> real(double value) {
    return CFRef<CFPropertyListRef>(CFNumberCreate(nullptr, kCFNumberDoubleType, &value));
}

CFRef<CFPropertyListRef> text(const std::string& value) {
    return CFRef<CFPropertyListRef>(CFStringCreateWithStdString(value));
}

// release hands the reference over to a holder of the general type. With get instead, two holders
// would own one reference and both would release it.
CFRef<CFPropertyListRef> bytes(const std::string& value) {
    return CFRef<CFPropertyListRef>(dataOf(value).release());
}

} // namespace

// Each case pairs text with the object it must equal. The integer 18446744073709551611 is 2^64 -
// 5, so its 64 bits read as signed give -5. Dates count seconds from the start of 2001 in UTC:
// 00:01:10.25 on that day is 70.25, and the start of 1970 is -978307200.
TEST(CFPropertyList, XMLValuesReadAsTheirObjects) {
    struct Case {
        const char* what;
        std::string xml;
        // Holds a reference of its own. The boolean constants are therefore retained before they
        // go in, to balance the release when the table is destroyed.
        CFRef<CFPropertyListRef> expected;
    } cases[] = {
        {"string with entities",
         plist("<string>a &lt;b&gt; &amp; &quot;c&quot; &apos;d&apos; &#233; &#x1F600;</string>"),
         text("a <b> & \"c\" 'd' \u00e9 \U0001F600")},
        {"string with CDATA and a comment",
         plist("<string>x<![CDATA[<not a tag> & ]]><!-- gone -->y</string>"),
         text("x<not a tag> & y")},
        {"white space kept in a string", plist("<string>  two\n lines </string>"),
         text("  two\n lines ")},
        {"empty string", plist("<string/>"), text("")},
        {"negative integer", plist("<integer>-5</integer>"), number(-5)},
        {"integer with spaces", plist("<integer> 42\n</integer>"), number(42)},
        {"hexadecimal integer", plist("<integer>0x1F</integer>"), number(31)},
        {"integer past the signed range keeps its bits",
         plist("<integer>18446744073709551611</integer>"), number(-5)},
        {"smallest integer", plist("<integer>-9223372036854775808</integer>"), number(INT64_MIN)},
        {"real", plist("<real>1.5</real>"), real(1.5)},
        {"real in exponent form", plist("<real>-2.5e3</real>"), real(-2500)},
        {"true", plist("<true/>"), CFRef<CFPropertyListRef>(CFRetain(kCFBooleanTrue))},
        {"false written long", plist("<false></false>"),
         CFRef<CFPropertyListRef>(CFRetain(kCFBooleanFalse))},
        {"date", plist("<date>2001-01-01T00:00:10Z</date>"),
         CFRef<CFPropertyListRef>(CFDateCreate(nullptr, 10.0))},
        {"date before 2001", plist("<date>1970-01-01T00:00:00Z</date>"),
         CFRef<CFPropertyListRef>(CFDateCreate(nullptr, -978307200.0))},
        {"date with a fraction of a second", plist("<date>2001-01-01T00:01:10.25Z</date>"),
         CFRef<CFPropertyListRef>(CFDateCreate(nullptr, 70.25))},
        {"data over lines", plist("<data>\n\tAAEC\n\tAw==\n</data>"),
         bytes(std::string("\x00\x01\x02\x03", 4))},
        {"data with one padding", plist("<data>YWI=</data>"), bytes("ab")},
        {"empty data", plist("<data></data>"), bytes("")},
        {"no plist element", "<string>bare</string>", text("bare")},
        {"byte order mark", "\xEF\xBB\xBF<plist><integer>1</integer></plist>", number(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFRef<CFPropertyListRef> read = readXML(c.xml);
        // Comparing needs an object, so a refused text ends the whole test here; the trace names
        // the case.
        ASSERT_TRUE(read);
        EXPECT_TRUE(CFEqual(read.get(), c.expected.get()));
    }
}

TEST(CFPropertyList, XMLContainersNestAndTheLastOfTwoKeysWins) {
    CFRef<CFPropertyListRef> read =
        readXML(plist("<dict>\n  <key>a</key> <array><integer>1</integer><array/><dict/></array>"
                      "<!-- between -->\n  <key>b</key><string>first</string>"
                      "<key>b</key><string>second</string><key>&amp;</key><true/></dict>"));
    ASSERT_TRUE(read);
    ASSERT_EQ(CFGetTypeID(read.get()), CFDictionaryGetTypeID());
    auto dictionary = static_cast<CFDictionaryRef>(read.get());
    // Four keys are written, but "b" comes twice, so three entries remain.
    EXPECT_EQ(CFDictionaryGetCount(dictionary), 3);
    // A borrowed pointer, owned by the dictionary and valid as long as read holds it.
    auto array = static_cast<CFArrayRef>(CFDictionaryGetValue(dictionary, CFSTR("a")));
    ASSERT_TRUE(array);
    // The empty array and the empty dictionary written as single tags count as elements beside the
    // integer.
    EXPECT_EQ(CFArrayGetCount(array), 3);
    EXPECT_TRUE(CFEqual(CFDictionaryGetValue(dictionary, CFSTR("b")), CFSTR("second")));
    // The key was written as an entity and is looked up in decoded form. The boolean is compared
    // by address because there is one shared object for true.
    EXPECT_EQ(CFDictionaryGetValue(dictionary, CFSTR("&")), kCFBooleanTrue);
}

TEST(CFPropertyList, MalformedXMLReadsAsNothing) {
    // Wraps an empty array in itself 600 times over, past the limit of 512. The string must
    // outlive the table below, which keeps a pointer into it.
    std::string deep;
    for (int i = 0; i < 600; ++i)
        deep = "<array>" + deep + "</array>";
    // Each text is meant to fail for one reason, so that a case points at one rule.
    // 18446744073709551616 is 2^64, the first integer that needs more than 64 bits. "AAE" is three
    // Base64 characters where groups of four are needed. The bytes C0 80 are an overlong form of
    // character zero, which UTF-8 forbids.
    const char* cases[][2] = {
        {"unclosed array", "<plist><array><integer>1</integer>"},
        {"mismatched closing tag", "<plist><array><integer>1</string></array></plist>"},
        {"element of another kind", "<plist><array><color>red</color></array></plist>"},
        {"key without a value", "<plist><dict><key>a</key></dict></plist>"},
        {"value without a key", "<plist><dict><string>a</string></dict></plist>"},
        {"tag inside a string", "<plist><string>a<b/>c</string></plist>"},
        {"unknown entity", "<plist><string>&nbsp;</string></plist>"},
        {"entity of character zero", "<plist><string>&#0;</string></plist>"},
        {"entity of a surrogate", "<plist><string>&#xD800;</string></plist>"},
        {"string that is not UTF-8", "<plist><string>\xC0\x80</string></plist>"},
        {"integer with letters", "<plist><integer>12ab</integer></plist>"},
        {"integer past 64 bits", "<plist><integer>18446744073709551616</integer></plist>"},
        {"empty integer", "<plist><integer/></plist>"},
        {"real with letters", "<plist><real>1.5x</real></plist>"},
        {"date without its zone", "<plist><date>2001-01-01T00:00:10</date></plist>"},
        {"date of month 13", "<plist><date>2001-13-01T00:00:10Z</date></plist>"},
        {"date with a negative hour", "<plist><date>2001-01-01T-1:00:10Z</date></plist>"},
        {"date with a signed month", "<plist><date>2001-+1-01T00:00:10Z</date></plist>"},
        {"date with an empty fraction", "<plist><date>2001-01-01T00:00:10.Z</date></plist>"},
        {"data with a bad character", "<plist><data>AA*C</data></plist>"},
        {"data cut short", "<plist><data>AAE</data></plist>"},
        {"two values in the plist", "<plist><true/><false/></plist>"},
        {"text after the document", "<plist><true/></plist>trailing"},
        {"unclosed comment", "<plist><!-- <true/></plist>"},
        {"nesting past the limit", deep.c_str()},
    };
    for (auto [what, xml] : cases) {
        SCOPED_TRACE(what);
        // An expectation and not an assertion, so one accepted text does not hide the cases after
        // it.
        EXPECT_FALSE(readXML(xml));
    }
}

TEST(CFPropertyList, XMLContainersAreMutableWhenAsked) {
    const std::string xml = plist("<dict><key>a</key><array><integer>1</integer></array></dict>");
    CFRef<CFPropertyListRef> mutableRead = readXML(xml, kCFPropertyListMutableContainers);
    ASSERT_TRUE(mutableRead);
    // The reader returns the general type in both modes. Whether the object may be changed is a
    // property of the object, so the cast alone does not make it mutable.
    auto dictionary =
        const_cast<CFMutableDictionaryRef>(static_cast<CFDictionaryRef>(mutableRead.get()));
    // The option must reach nested containers as well as the outermost one. The pointer is
    // borrowed from the dictionary and stays good because the change below adds "b" and leaves "a"
    // in place.
    auto array = const_cast<CFMutableArrayRef>(
        static_cast<CFArrayRef>(CFDictionaryGetValue(dictionary, CFSTR("a"))));
    CFArrayAppendValue(array, kCFBooleanTrue);
    CFDictionarySetValue(dictionary, CFSTR("b"), kCFBooleanFalse);
    EXPECT_EQ(CFArrayGetCount(array), 2);
    EXPECT_EQ(CFDictionaryGetCount(dictionary), 2);

    CFRef<CFPropertyListRef> immutableRead = readXML(xml);
    auto frozen =
        const_cast<CFMutableDictionaryRef>(static_cast<CFDictionaryRef>(immutableRead.get()));
    // Changing a dictionary read without the option must have no effect and must not stop the
    // process; the count stays at 1.
    CFDictionarySetValue(frozen, CFSTR("b"), kCFBooleanFalse);
    EXPECT_EQ(CFDictionaryGetCount(frozen), 1);
}

TEST(CFPropertyList, XMLNestingReadsUpToTheLimitAndNoDeeper) {
    // The outermost value is at depth 0; 512 is the deepest read.
    auto nested = [](int levels) {
        std::string xml;
        for (int i = 0; i < levels; ++i)
            xml += "<array>";
        xml += "<integer>1</integer>";
        for (int i = 0; i < levels; ++i)
            xml += "</array>";
        return plist(xml);
    };
    EXPECT_TRUE(readXML(nested(512)));
    EXPECT_FALSE(readXML(nested(513)));
    // Far past the limit, a reader that descended first and counted later could run out of stack
    // instead of refusing the text.
    EXPECT_FALSE(readXML(nested(100000)));
}

TEST(CFPropertyList, RealsReadTheSameInALocaleWithADecimalComma) {
    // Copied into a string, because a later setlocale call may overwrite the text behind the
    // returned pointer.
    std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const char* commaLocales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "fr_FR.utf8"};
    // The search does the work as a side effect: setlocale returns null and changes nothing for a
    // locale that is not installed, and none_of stops at the first one that took effect.
    if (std::none_of(std::begin(commaLocales), std::end(commaLocales),
                     [](const char* name) { return std::setlocale(LC_NUMERIC, name); }))
        GTEST_SKIP() << "no locale with a decimal comma here";
    CFRef<CFPropertyListRef> read = readXML(plist("<real>1.5</real>"));
    // The locale belongs to the whole process, so it is put back before the assertion, which would
    // leave the test early on failure. A reader that followed the locale would stop at the point
    // and read 1.
    std::setlocale(LC_NUMERIC, previous.c_str());
    ASSERT_TRUE(read);
    EXPECT_TRUE(CFEqual(read.get(), real(1.5).get()));
}

// Reading an array ten times as long takes about ten times as long, in both forms (a read that
// grows with the square of the length takes a hundred times).
TEST(CFPropertyList, ReadingALongArrayTakesTimeLinearInItsLength) {
    // Builds and writes the array outside the timed part, so the ratio measures reading alone.
    auto bytesOfNumbers = [](CFIndex count, CFPropertyListFormat format) {
        CFRef<CFMutableArrayRef> numbers(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
        for (CFIndex i = 0; i < count; ++i)
            CFArrayAppendValue(numbers.get(), number(i).get());
        return CFRef<CFDataRef>(
            CFPropertyListCreateData(nullptr, numbers.get(), format, 0, nullptr));
    };
    // The shortest of three reads, so that a busy machine counts less.
    auto readingTime = [](CFDataRef bytes, CFIndex expectedCount) {
        // Starts at the largest duration, so the first run replaces it.
        auto shortest = std::chrono::steady_clock::duration::max();
        for (int run = 0; run < 3; ++run) {
            auto start = std::chrono::steady_clock::now();
            CFRef<CFPropertyListRef> read(CFPropertyListCreateWithData(
                nullptr, bytes, kCFPropertyListImmutable, nullptr, nullptr));
            // The time is taken before the count is checked and before the list is released at the
            // end of the loop body, so neither is included.
            shortest = std::min(shortest, std::chrono::steady_clock::now() - start);
            // A read that failed early would look fast, so the count confirms that the whole array
            // was read.
            EXPECT_TRUE(read &&
                        CFArrayGetCount(static_cast<CFArrayRef>(read.get())) == expectedCount);
        }
        return std::chrono::duration<double>(shortest).count();
    };
    constexpr CFIndex kShort = 10000, kLong = 100000;
    for (CFPropertyListFormat format :
         {kCFPropertyListXMLFormat_v1_0, kCFPropertyListBinaryFormat_v1_0}) {
        SCOPED_TRACE(format);
        CFRef<CFDataRef> shortArray = bytesOfNumbers(kShort, format);
        CFRef<CFDataRef> longArray = bytesOfNumbers(kLong, format);
        ASSERT_TRUE(shortArray && longArray);
        // Linear reading gives about 10 and quadratic reading about 100. The bound of 30 leaves
        // room for timing noise and still tells the two apart.
        double ratio = readingTime(longArray.get(), kLong) / readingTime(shortArray.get(), kShort);
        EXPECT_LT(ratio, 30) << "ten times the elements took " << ratio << " times as long";
    }
}
