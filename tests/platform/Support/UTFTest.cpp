// The one UTF-8 / UTF-16 converter, with both of the caller's choices for malformed text.
#include "Support/UTF.h"

#include <gtest/gtest.h>

using Support::MalformedText;

namespace {

// The replacement character, which stands in the expected text for malformed input.
constexpr char16_t kFFFD = 0xFFFD;

} // namespace

TEST(UTFTest, UTF8SequencesDecodeOrAreRefusedOrReplaced) {
    struct Case {
        const char* name;
        std::string utf8;
        std::optional<std::u16string> refused; // with Refuse: nothing when malformed
        std::u16string replaced;               // with Replace
    };
    // Replacement is by byte, not by sequence: the truncated E2 82 before "z" gives two
    // replacement characters, and "z" survives. The malformed rows sit just outside the valid
    // ranges. C0 AF would decode to 2F, a slash that needs one byte; ED A0 80 would be the
    // surrogate D800; F4 90 80 80 would be 110000, one above the highest code point.
    const Case cases[] = {
        {"ASCII", "abc", u"abc", u"abc"},
        {"two bytes", "Caf\xC3\xA9", u"Caf\u00E9", u"Caf\u00E9"},
        {"three bytes", "\xE2\x82\xAC", u"\u20AC", u"\u20AC"},
        {"outside the BMP", "\xF0\x9F\x98\x80", u"\U0001F600", u"\U0001F600"},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF", u"\U0010FFFF"},
        {"overlong slash in two", "\xC0\xAF", std::nullopt, {kFFFD, kFFFD}},
        {"overlong slash in three", "\xE0\x80\xAF", std::nullopt, {kFFFD, kFFFD, kFFFD}},
        {"overlong in four", "\xF0\x8F\xBF\xBF", std::nullopt, {kFFFD, kFFFD, kFFFD, kFFFD}},
        {"high surrogate", "a\xED\xA0\x80", std::nullopt, {u'a', kFFFD, kFFFD, kFFFD}},
        {"low surrogate", "\xED\xBF\xBF", std::nullopt, {kFFFD, kFFFD, kFFFD}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", std::nullopt, {kFFFD, kFFFD, kFFFD, kFFFD}},
        {"truncated at the end", "a\xF0\x9F\x98", std::nullopt, {u'a', kFFFD, kFFFD, kFFFD}},
        {"truncated before ASCII", "\xE2\x82z", std::nullopt, {kFFFD, kFFFD, u'z'}},
        {"lone continuation", "\x80z", std::nullopt, {kFFFD, u'z'}},
        {"no such lead byte", "\xF8\xFFz", std::nullopt, {kFFFD, kFFFD, u'z'}},
        {"empty", "", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Support::utf16FromUTF8(c.utf8, MalformedText::Refuse), c.refused);
        EXPECT_EQ(Support::utf16FromUTF8(c.utf8, MalformedText::Replace), c.replaced);
        // Only well-formed rows can make the return trip, since replacement loses the original
        // bytes. The empty row is included: its optional holds an empty string, which differs from
        // a refusal.
        if (c.refused) {
            EXPECT_EQ(Support::utf8FromUTF16(*c.refused, MalformedText::Refuse), c.utf8);
        }
    }
}

TEST(UTFTest, LoneSurrogatesOfUTF16AreRefusedOrReplaced) {
    struct Case {
        const char* name;
        std::u16string utf16;
        std::optional<std::string> refused;
        std::string replaced;
    };
    const std::u16string highThenA = {0xD83D, u'a'};
    const std::u16string lowAlone = {0xDE00};
    const std::u16string reversedPair = {0xDE00, 0xD83D};
    const std::u16string highAtEnd = {u'a', 0xD83D};
    // The pair D83D DE00 combines to 1F600 and becomes four bytes, while each unpaired unit
    // becomes EF BF BD, so the reversed pair gives six bytes. The literal before "a" is split
    // because a hex escape would otherwise take in the "a" as another digit.
    const Case cases[] = {
        {"pair", u"\U0001F600", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"high before a letter", highThenA, std::nullopt,
         "\xEF\xBF\xBD"
         "a"},
        {"low alone", lowAlone, std::nullopt, "\xEF\xBF\xBD"},
        {"pair reversed", reversedPair, std::nullopt, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"high at the end", highAtEnd, std::nullopt, "a\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Support::utf8FromUTF16(c.utf16, MalformedText::Refuse), c.refused);
        EXPECT_EQ(Support::utf8FromUTF16(c.utf16, MalformedText::Replace), c.replaced);
    }
}
