/*
 * Exercises keyed access to Apple event records and the object specifiers built on them. The
 * fixture gives its tests an empty record, which they fill through the key and param calls and
 * read back by key, by position or as whole descriptors. The specifier test needs no fixture: it
 * builds one specifier, reads its four parts as record entries and then nests it in a second one.
 * Descriptors that a call hands out are copies which the test disposes itself.
 */
#include "AE/AEDataModel.h"
#include "AE/AEObjects.h"
#include "CarbonCore/MacErrors.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class AERecordTest : public ::testing::Test {
  protected:
    // The third argument chooses between a record (true) and a plain list (false).
    void SetUp() override { ASSERT_EQ(AECreateList(nullptr, 0, true, &record), noErr); }
    void TearDown() override { AEDisposeDesc(&record); }

    AERecord record{};
};

TEST_F(AERecordTest, PutReplacesInPlaceAndGetFindsByKey) {
    SInt32 one = 1, two = 2, three = 3;
    ASSERT_EQ(AEPutKeyPtr(&record, 'aaaa', typeSInt32, &one, 4), noErr);
    ASSERT_EQ(AEPutParamPtr(&record, 'bbbb', typeSInt32, &two, 4), noErr);
    // The second put under 'aaaa' must overwrite the value where it stands. The count stays 2, and
    // item 1 is still 'aaaa' but now holds 3 instead of 1.
    ASSERT_EQ(AEPutKeyPtr(&record, 'aaaa', typeSInt32, &three, 4), noErr);
    EXPECT_TRUE(AECheckIsRecord(&record));
    EXPECT_EQ(record.descriptorType, typeAERecord);

    long count = 0;
    ASSERT_EQ(AECountItems(&record, &count), noErr);
    EXPECT_EQ(count, 2);
    AEKeyword keyword = 0;
    SInt32 value = 0;
    ASSERT_EQ(AEGetNthPtr(&record, 1, typeSInt32, &keyword, nullptr, &value, 4, nullptr), noErr);
    EXPECT_EQ(keyword, 'aaaa');
    EXPECT_EQ(value, 3);

    DescType type = 0;
    Size size = 0;
    ASSERT_EQ(AESizeOfKeyDesc(&record, 'bbbb', &type, &size), noErr);
    EXPECT_EQ(type, typeSInt32);
    EXPECT_EQ(size, 4);
    // The key call and the param call reach the same entries. The buffer has room for 4 bytes, but
    // the size reported is that of the coerced value, 2.
    ASSERT_EQ(AEGetParamPtr(&record, 'bbbb', typeSInt16, &type, &value, 4, &size), noErr);
    EXPECT_EQ(type, typeSInt16); // coerced on the way out
    EXPECT_EQ(size, 2);

    ASSERT_EQ(AEDeleteKeyDesc(&record, 'aaaa'), noErr);
    // Deleting is not idempotent: the second attempt reports that the key is gone.
    EXPECT_EQ(AEDeleteKeyDesc(&record, 'aaaa'), errAEDescNotFound);
    EXPECT_EQ(AEGetKeyPtr(&record, 'aaaa', typeWildCard, nullptr, &value, 4, nullptr),
              errAEDescNotFound);
    // Left uninitialized on purpose of the check below: the failing call itself has to set the
    // descriptor to typeNull.
    AEDesc missing;
    EXPECT_EQ(AEGetParamDesc(&record, 'zzzz', typeWildCard, &missing), errAEDescNotFound);
    EXPECT_EQ(missing.descriptorType, typeNull);
    EXPECT_EQ(AESizeOfParam(&record, 'zzzz', &type, &size), errAEDescNotFound);
}

TEST_F(AERecordTest, NestedDescriptorsComeBackWhole) {
    AEDescList list;
    ASSERT_EQ(AECreateList(nullptr, 0, false, &list), noErr);
    ASSERT_EQ(AEPutPtr(&list, 0, typeChar, "a", 1), noErr);
    ASSERT_EQ(AEPutKeyDesc(&record, 'list', &list), noErr);
    // The record is copied as it was before this put, with 'list' as its one entry. That is why
    // 'self' counts 1 item below although the record itself now has 2.
    ASSERT_EQ(AEPutKeyDesc(&record, 'self', &record), noErr);
    AEDesc copy;
    ASSERT_EQ(AEGetKeyDesc(&record, 'list', typeWildCard, &copy), noErr);
    EXPECT_EQ(copy.descriptorType, typeAEList);
    long count = 0;
    ASSERT_EQ(AECountItems(&copy, &count), noErr);
    EXPECT_EQ(count, 1);
    AEDisposeDesc(&copy);
    // The same variable is used again, so the first copy had to be disposed before this call
    // overwrites it.
    ASSERT_EQ(AEGetKeyDesc(&record, 'self', typeAERecord, &copy), noErr);
    ASSERT_EQ(AECountItems(&copy, &count), noErr);
    EXPECT_EQ(count, 1);
    AEDisposeDesc(&copy);
    AEDisposeDesc(&list);
}

TEST(AEObjectSpecifier, NamesItsFourParts) {
    AEDesc keyData;
    // Five UTF-16 units make 10 bytes; the terminator is not part of the data.
    ASSERT_EQ(AECreateDesc(typeUnicodeText, u"Disk:", 10, &keyData), noErr);
    AEDesc specifier;
    ASSERT_EQ(CreateObjSpecifier(cObject, nullptr, formName, &keyData, false, &specifier), noErr);
    EXPECT_NE(keyData.dataHandle, nullptr); // not handed over
    EXPECT_EQ(specifier.descriptorType, typeObjectSpecifier);
    EXPECT_TRUE(AECheckIsRecord(&specifier));

    DescType type = 0;
    OSType code = 0;
    ASSERT_EQ(AEGetKeyPtr(&specifier, keyAEDesiredClass, typeWildCard, &type, &code, 4, nullptr),
              noErr);
    // The wildcard leaves the stored type as it is, so this shows that the class is kept as
    // typeType and, further down, the form as typeEnumerated.
    EXPECT_EQ(type, typeType);
    EXPECT_EQ(code, cObject);
    ASSERT_EQ(AEGetKeyPtr(&specifier, keyAEKeyForm, typeWildCard, &type, &code, 4, nullptr), noErr);
    EXPECT_EQ(type, typeEnumerated);
    EXPECT_EQ(code, formName);
    char16_t name[5] = {};
    ASSERT_EQ(AEGetKeyPtr(&specifier, keyAEKeyData, typeWildCard, &type, name, 10, nullptr), noErr);
    EXPECT_EQ(type, typeUnicodeText);
    EXPECT_EQ(std::u16string(name, 5), u"Disk:");
    // Starts at -1 so that the 0 expected below must have been written by the call. A null
    // container becomes an entry of typeNull without data.
    Size size = -1;
    ASSERT_EQ(AESizeOfKeyDesc(&specifier, keyAEContainer, &type, &size), noErr);
    EXPECT_EQ(type, typeNull);
    EXPECT_EQ(size, 0);

    // The specifier already has the structure of a record, so it can be coerced to a plain
    // typeAERecord.
    AEDesc asRecord;
    ASSERT_EQ(AECoerceDesc(&specifier, typeAERecord, &asRecord), noErr);
    EXPECT_EQ(asRecord.descriptorType, typeAERecord);
    AEDisposeDesc(&asRecord);

    AEDesc outer;
    // With true the call takes over both the container and the key data. Neither is disposed by
    // the test afterwards, while the first call, with false, left the key data usable for this
    // one.
    ASSERT_EQ(CreateObjSpecifier(cFile, &specifier, formName, &keyData, true, &outer), noErr);
    EXPECT_EQ(keyData.dataHandle, nullptr); // handed over and disposed
    EXPECT_EQ(specifier.dataHandle, nullptr);
    ASSERT_EQ(AESizeOfKeyDesc(&outer, keyAEContainer, &type, &size), noErr);
    EXPECT_EQ(type, typeObjectSpecifier);
    AEDisposeDesc(&outer);
}

} // namespace
