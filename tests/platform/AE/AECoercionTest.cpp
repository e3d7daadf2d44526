/*
 * Checks which type-to-type conversions succeed, with what bytes, and which are refused. A
 * parameterized test runs rows of source type, source bytes, target type and expected outcome
 * through AECoercePtr. Separate tests cover what a row can't express: wrapping a value in a list,
 * relabelling records, and coercions registered at run time. The registered coercion is visible
 * beyond the test that adds it, so that test must remove it: a table row expects the same type
 * pair to fail.
 */
#include "AE/AECoercion.h"
#include "AE/AEDataModel.h"
#include "CarbonCore/MacErrors.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes the value's bytes in the machine's own order, so expected results hold on either
// endianness. The explicit length keeps zero bytes: SInt16(0) becomes a two-byte string, not an
// empty one.
template <typename T> std::string host(T value) {
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// Counts two bytes per code unit, not per character: U+1D11E is a surrogate pair and gives four
// bytes. No byte order mark is added.
std::string utf16(std::u16string text) {
    return std::string(reinterpret_cast<const char*>(text.data()), 2 * text.size());
}

// Asks for the size first and then copies exactly that many bytes, so a descriptor without data
// gives an empty string.
std::string dataOf(const AEDesc& desc) {
    std::string bytes(static_cast<size_t>(AEGetDescDataSize(&desc)), '\0');
    AEGetDescData(&desc, bytes.data(), static_cast<Size>(bytes.size()));
    return bytes;
}

// One row of the table. The data are std::string so that their length travels with them, but a
// literal ends at its first zero byte, so a single zero byte must be written as std::string(1,
// '\0').
struct Coercion {
    DescType from;
    std::string data;
    DescType to;
    OSErr status;
    std::string result; // when status is noErr
};

class AECoercionTable : public ::testing::TestWithParam<Coercion> {};

TEST_P(AECoercionTable, GivesValueOrFailure) {
    const Coercion& c = GetParam();
    // Starts from a non-null type so that a failing call has to reset the descriptor itself to
    // pass the check below.
    AEDesc result{'junk', nullptr};
    ASSERT_EQ(AECoercePtr(c.from, c.data.data(), static_cast<Size>(c.data.size()), c.to, &result),
              c.status);
    // A failure leaves a null descriptor, so this path has nothing to dispose of.
    if (c.status) {
        EXPECT_EQ(result.descriptorType, typeNull);
        return;
    }
    // A wildcard target means "as it is", so the result keeps the source type instead of becoming
    // typeWildCard.
    EXPECT_EQ(result.descriptorType, c.to == typeWildCard ? c.from : c.to);
    EXPECT_EQ(dataOf(result), c.result);
    AEDisposeDesc(&result);
}

const std::string kHe = "h\xC3\xA9"; // "hé" in UTF-8
// U+1D11E lies outside the 16-bit range: four bytes in UTF-8, the pair D834 DD1E in UTF-16. It
// tests surrogate handling in both directions.
const std::string kClef = "\xF0\x9D\x84\x9E";

// Widening keeps the sign: -5 stays -5 in 32 and 64 bits. Narrowing must fail when the value
// doesn't fit, so 32767 passes as SInt16 while 32768 and -32769 fail. The value 1 << 40 has 32
// zero low bits, so plain truncation would wrongly yield 0. Source data of the wrong length fails
// before its value matters, and an integer doesn't turn into text.
INSTANTIATE_TEST_SUITE_P(
    Integers, AECoercionTable,
    ::testing::Values(
        Coercion{typeSInt16, host(SInt16(-5)), typeSInt32, noErr, host(SInt32(-5))},
        Coercion{typeSInt16, host(SInt16(-5)), typeSInt64, noErr, host(SInt64(-5))},
        Coercion{typeSInt32, host(SInt32(32767)), typeSInt16, noErr, host(SInt16(32767))},
        Coercion{typeSInt32, host(SInt32(32768)), typeSInt16, errAECoercionFail, ""},
        Coercion{typeSInt32, host(SInt32(-32769)), typeSInt16, errAECoercionFail, ""},
        Coercion{typeSInt64, host(SInt64(1) << 40), typeSInt32, errAECoercionFail, ""},
        Coercion{typeSInt64, host(SInt64(-9)), typeSInt32, noErr, host(SInt32(-9))},
        Coercion{typeSInt32, "abc", typeSInt16, errAECoercionFail, ""}, // wrong size
        Coercion{typeSInt32, host(SInt32(7)), typeChar, errAECoercionFail, ""}));

// typeTrue and typeFalse carry their value in the type and have no data, while typeBoolean holds
// one byte. A Boolean therefore converts to the type that matches its value and fails for the
// opposite one. Going from integers, 0 becomes false but 2 is refused rather than treated as true.
INSTANTIATE_TEST_SUITE_P(
    Booleans, AECoercionTable,
    ::testing::Values(Coercion{typeTrue, "", typeBoolean, noErr, "\x01"},
                      Coercion{typeFalse, "", typeBoolean, noErr, std::string(1, '\0')},
                      Coercion{typeBoolean, "\x01", typeTrue, noErr, ""},
                      Coercion{typeBoolean, std::string(1, '\0'), typeFalse, noErr, ""},
                      Coercion{typeBoolean, "\x01", typeFalse, errAECoercionFail, ""},
                      Coercion{typeBoolean, "\x01", typeSInt32, noErr, host(SInt32(1))},
                      Coercion{typeSInt16, host(SInt16(0)), typeBoolean, noErr,
                               std::string(1, '\0')},
                      Coercion{typeSInt16, host(SInt16(2)), typeBoolean, errAECoercionFail, ""},
                      Coercion{typeTrue, "", typeSInt16, noErr, host(SInt16(1))}));

// typeChar is read and written as UTF-8 here, just like typeUTF8Text. Malformed text fails instead
// of being repaired: a lead byte with no continuation, C0 80 as an overlong zero, ED A0 80 as an
// encoded surrogate, three bytes that can't be whole UTF-16 units, and a lone surrogate D800.
// Empty text is valid and stays empty.
INSTANTIATE_TEST_SUITE_P(
    Text, AECoercionTable,
    ::testing::Values(
        Coercion{typeChar, kHe, typeUnicodeText, noErr, utf16(u"h\u00e9")},
        Coercion{typeUTF8Text, kClef, typeUnicodeText, noErr, utf16(u"\U0001D11E")},
        Coercion{typeUnicodeText, utf16(u"h\u00e9"), typeUTF8Text, noErr, kHe},
        Coercion{typeUnicodeText, utf16(u"\U0001D11E"), typeChar, noErr, kClef},
        Coercion{typeUTF8Text, kHe, typeChar, noErr, kHe},
        Coercion{typeChar, "", typeUnicodeText, noErr, ""},
        Coercion{typeChar, "\xC3", typeUnicodeText, errAECoercionFail, ""},
        Coercion{typeChar, "\xC0\x80", typeUnicodeText, errAECoercionFail, ""},
        Coercion{typeUTF8Text, "\xED\xA0\x80", typeUnicodeText, errAECoercionFail, ""},
        Coercion{typeUnicodeText, "abc", typeUTF8Text, errAECoercionFail, ""},
        Coercion{typeUnicodeText, utf16(u"\xD800"), typeUTF8Text, errAECoercionFail, ""}));

// Type and enumeration codes relabel into each other with the same four bytes, so two bytes are
// refused. Unknown types still copy when the target is the wildcard or the same type. The 'Xfil'
// to 'fsrf' row relies on no such coercion being registered while it runs.
INSTANTIATE_TEST_SUITE_P(
    Codes, AECoercionTable,
    ::testing::Values(
        Coercion{typeEnumerated, host(OSType('prop')), typeType, noErr, host(OSType('prop'))},
        Coercion{typeType, host(OSType('prop')), typeEnumerated, noErr, host(OSType('prop'))},
        Coercion{typeType, "ab", typeEnumerated, errAECoercionFail, ""},
        Coercion{'fsrf', "anything", typeWildCard, noErr, "anything"},
        Coercion{'fsrf', "anything", 'fsrf', noErr, "anything"},
        Coercion{'Xfil', "anything", 'fsrf', errAECoercionFail, ""},
        Coercion{typeNull, "", typeAEList, errAECoercionFail, ""}));

TEST(AECoercion, SingleValueBecomesOneItemList) {
    SInt32 value = 12;
    AEDesc list;
    ASSERT_EQ(AECoercePtr(typeSInt32, &value, 4, typeAEList, &list), noErr);
    EXPECT_EQ(list.descriptorType, typeAEList);
    long count = 0;
    ASSERT_EQ(AECountItems(&list, &count), noErr);
    EXPECT_EQ(count, 1);
    SInt16 item = 0;
    // The item was stored as four bytes and is read as two, so the getter coerces it on the way
    // out.
    ASSERT_EQ(AEGetNthPtr(&list, 1, typeSInt16, nullptr, nullptr, &item, 2, nullptr), noErr);
    EXPECT_EQ(item, 12);
    AEDisposeDesc(&list);
}

TEST(AECoercion, OnlyRecordsRelabelAsRecords) {
    AEDesc record, list, text, result;
    ASSERT_EQ(AECreateList(nullptr, 0, true, &record), noErr);
    ASSERT_EQ(AECreateList(nullptr, 0, false, &list), noErr);
    ASSERT_EQ(AECreateDesc(typeChar, "abc", 3, &text), noErr);
    // A record may take another record-like type, here an object specifier. A plain list lacks
    // keywords for its items, so the same request for a record fails below, as it does for text.
    ASSERT_EQ(AECoerceDesc(&record, typeObjectSpecifier, &result), noErr);
    EXPECT_EQ(result.descriptorType, typeObjectSpecifier);
    AEDisposeDesc(&result);
    EXPECT_EQ(AECoerceDesc(&list, typeAERecord, &result), errAECoercionFail);
    EXPECT_EQ(AECoerceDesc(&text, typeAERecord, &result), errAECoercionFail);
    AEDisposeDesc(&record);
    AEDisposeDesc(&list);
    AEDisposeDesc(&text);
}

// A higher layer teaches the manager a type of its own; list readers then get it in the type
// they ask for.
TEST(AECoercion, RegisteredCoercionServesListReaders) {
    // The prefix shows that the handler ran: the item "A1" comes back as "ref:A1".
    AERegisterCoercion('Xfil', 'fsrf', [](const AEDesc& from, DescType toType, AEDesc* result) {
        std::string data = "ref:" + dataOf(from);
        return AECreateDesc(toType, data.data(), static_cast<Size>(data.size()), result);
    });
    AEDescList list;
    ASSERT_EQ(AECreateList(nullptr, 0, false, &list), noErr);
    ASSERT_EQ(AEPutPtr(&list, 0, 'Xfil', "A1", 2), noErr);
    ASSERT_EQ(AEPutPtr(&list, 0, 'fsrf', "plain", 5), noErr);
    ASSERT_EQ(AEPutPtr(&list, 0, typeChar, "text", 4), noErr);

    char buffer[80] = {};
    DescType type = 0;
    Size size = 0;
    ASSERT_EQ(AEGetNthPtr(&list, 1, 'fsrf', nullptr, &type, buffer, sizeof buffer, &size), noErr);
    EXPECT_EQ(type, 'fsrf');
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(size)), "ref:A1");
    // This item already has the requested type, so it comes back without the "ref:" prefix: the
    // handler is not consulted.
    ASSERT_EQ(AEGetNthPtr(&list, 2, 'fsrf', nullptr, &type, buffer, sizeof buffer, &size), noErr);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(size)), "plain");
    // The registration covers one source type, so the text item still has no way to become 'fsrf'.
    EXPECT_EQ(AEGetNthPtr(&list, 3, 'fsrf', nullptr, &type, buffer, sizeof buffer, &size),
              errAECoercionFail);

    // A coercion's failure is the getter's failure.
    AERegisterCoercion('Xfil', 'fsrf',
                       [](const AEDesc&, DescType, AEDesc*) -> OSErr { return fnfErr; });
    // The second registration for the same pair has replaced the first, and its own status reaches
    // the caller instead of errAECoercionFail.
    EXPECT_EQ(AEGetNthPtr(&list, 1, 'fsrf', nullptr, &type, buffer, sizeof buffer, &size), fnfErr);
    // One removal is enough after two registrations: the earlier handler does not come back, and
    // the read falls to the plain coercion failure.
    AEUnregisterCoercion('Xfil', 'fsrf');
    EXPECT_EQ(AEGetNthPtr(&list, 1, 'fsrf', nullptr, &type, buffer, sizeof buffer, &size),
              errAECoercionFail);
    AEDisposeDesc(&list);
}

} // namespace
