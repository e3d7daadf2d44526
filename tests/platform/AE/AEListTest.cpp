/*
 * Exercises lists through appending, replacing, deleting and reading by index. The fixture gives
 * each test a fresh empty list and disposes of it afterwards; small helpers append and read 32-bit
 * integers. Indexes start at 1, and index 0 in a put means append. The tests also fix what is
 * refused: indexes out of range, operations on the wrong kind of descriptor, and lists whose bytes
 * no longer match their count.
 */
#include "AE/AEDataModel.h"
#include "CarbonCore/MacErrors.h"
#include "CarbonCore/MacMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class AEListTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(AECreateList(nullptr, 0, false, &list), noErr); }
    void TearDown() override { AEDisposeDesc(&list); }

    void append(SInt32 value) { ASSERT_EQ(AEPutPtr(&list, 0, typeSInt32, &value, 4), noErr); }

    // A failed read is recorded as a test failure and gives 0, so the caller's comparison still
    // runs on a defined value.
    SInt32 itemAt(long index) {
        SInt32 value = 0;
        EXPECT_EQ(AEGetNthPtr(&list, index, typeSInt32, nullptr, nullptr, &value, 4, nullptr),
                  noErr);
        return value;
    }

    long count() {
        // Starts at -1, which no real count can equal, so a call that sets nothing is noticed.
        long n = -1;
        EXPECT_EQ(AECountItems(&list, &n), noErr);
        return n;
    }

    AEDescList list{};
};

TEST_F(AEListTest, NewListIsEmptyAndTyped) {
    EXPECT_EQ(list.descriptorType, typeAEList);
    EXPECT_EQ(count(), 0);
    EXPECT_FALSE(AECheckIsRecord(&list));
}

TEST_F(AEListTest, AppendReplaceAndDeleteKeepOrder) {
    append(10);
    append(20);
    append(30);
    SInt32 value = 21;
    // An index within the list replaces: 10, 20, 30 becomes 10, 21, 30. The put at 4 then makes it
    // 10, 21, 30, 40.
    ASSERT_EQ(AEPutPtr(&list, 2, typeSInt32, &value, 4), noErr);
    value = 40;
    ASSERT_EQ(AEPutPtr(&list, 4, typeSInt32, &value, 4), noErr); // one past the end appends
    ASSERT_EQ(count(), 4);
    EXPECT_EQ(itemAt(1), 10);
    EXPECT_EQ(itemAt(2), 21);
    EXPECT_EQ(itemAt(3), 30);
    EXPECT_EQ(itemAt(4), 40);

    // Later items move down by one, leaving 21, 30, 40.
    ASSERT_EQ(AEDeleteItem(&list, 1), noErr);
    ASSERT_EQ(count(), 3);
    EXPECT_EQ(itemAt(1), 21);
    EXPECT_EQ(itemAt(3), 40);
}

TEST_F(AEListTest, BadIndexesAreIllegal) {
    append(1);
    append(2);
    SInt32 value = 0;
    AEDesc item;
    // With two items, reading, deleting and sizing accept 1 and 2 only.
    for (long index : {-1L, 0L, 3L, 100L}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(AEGetNthPtr(&list, index, typeWildCard, nullptr, nullptr, &value, 4, nullptr),
                  errAEIllegalIndex);
        EXPECT_EQ(AEGetNthDesc(&list, index, typeWildCard, nullptr, &item), errAEIllegalIndex);
        EXPECT_EQ(item.descriptorType, typeNull);
        EXPECT_EQ(AEDeleteItem(&list, index), errAEIllegalIndex);
        EXPECT_EQ(AESizeOfNthItem(&list, index, nullptr, nullptr), errAEIllegalIndex);
    }
    // Puts have a wider range: 0 and 3 both append to a two-item list, so 3 is missing from this
    // loop and 4 is the first index too high.
    for (long index : {-1L, 4L, 9L}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(AEPutPtr(&list, index, typeSInt32, &value, 4), errAEIllegalIndex);
        EXPECT_EQ(AEPutDesc(&list, index, &list), errAEIllegalIndex);
    }
    // None of the refused puts and deletes may have changed the list.
    EXPECT_EQ(count(), 2);
}

TEST_F(AEListTest, ItemsKeepTypeKeywordAndSize) {
    const char text[] = "hello";
    ASSERT_EQ(AEPutPtr(&list, 0, typeChar, text, 5), noErr);
    AEDesc null{typeNull, nullptr};
    ASSERT_EQ(AEPutDesc(&list, 0, &null), noErr);

    DescType type = 0;
    Size size = 0;
    ASSERT_EQ(AESizeOfNthItem(&list, 1, &type, &size), noErr);
    EXPECT_EQ(type, typeChar);
    EXPECT_EQ(size, 5);

    char buffer[3] = {};
    AEKeyword keyword = 0;
    Size actual = 0;
    ASSERT_EQ(AEGetNthPtr(&list, 1, typeWildCard, &keyword, &type, buffer, 3, &actual), noErr);
    // Plain list items have no keyword of their own, and the getter reports the wildcard in its
    // place.
    EXPECT_EQ(keyword, typeWildCard);
    EXPECT_EQ(actual, 5); // the full size, though only three bytes fit
    EXPECT_EQ(std::string(buffer, 3), "hel");

    AEDesc item;
    ASSERT_EQ(AEGetNthDesc(&list, 2, typeWildCard, &keyword, &item), noErr);
    EXPECT_EQ(item.descriptorType, typeNull);
    EXPECT_EQ(item.dataHandle, nullptr);
}

TEST_F(AEListTest, ListCanHoldItselfAndNestedLists) {
    append(7);
    // The list is both source and destination. The stored item is the list as it was before the
    // put, so the inner list has one item, the 7, and not itself.
    ASSERT_EQ(AEPutDesc(&list, 0, &list), noErr);
    ASSERT_EQ(count(), 2);
    AEDesc inner;
    ASSERT_EQ(AEGetNthDesc(&list, 2, typeAEList, nullptr, &inner), noErr);
    long innerCount = 0;
    ASSERT_EQ(AECountItems(&inner, &innerCount), noErr);
    EXPECT_EQ(innerCount, 1);
    AEDisposeDesc(&inner);
}

TEST_F(AEListTest, OperationsOnWrongKindsAreRefused) {
    AEDesc text;
    ASSERT_EQ(AECreateDesc(typeChar, "abc", 3, &text), noErr);
    long n = 0;
    EXPECT_EQ(AECountItems(&text, &n), errAEWrongDataType);
    EXPECT_EQ(AEPutDesc(&text, 0, &list), errAEWrongDataType);
    AEDesc null{typeNull, nullptr};
    EXPECT_EQ(AECountItems(&null, &n), errAEWrongDataType);
    // Keyed and indexed puts don't mix: a plain list refuses an item with a keyword, and the
    // record below refuses one without.
    EXPECT_EQ(AEPutKeyDesc(&list, keyAEData, &text), errAEWrongDataType);

    AERecord record;
    ASSERT_EQ(AECreateList(nullptr, 0, true, &record), noErr);
    EXPECT_EQ(AEPutDesc(&record, 0, &text), errAEWrongDataType); // a record item needs a key
    // A null pointer is a parameter error, distinct from a null descriptor, which is a valid
    // descriptor of the wrong type.
    EXPECT_EQ(AECountItems(nullptr, &n), paramErr);
    AEDisposeDesc(&record);
    AEDisposeDesc(&text);
}

TEST_F(AEListTest, DamagedFramingIsReportedNotFollowed) {
    append(1);
    append(2);
    // Cut the last item short: the count still claims two items.
    Size size = GetHandleSize(list.dataHandle);
    // Removes two of the last item's four data bytes behind the manager's back, through the handle
    // itself.
    SetHandleSize(list.dataHandle, size - 2);
    long n = 0;
    EXPECT_EQ(AECountItems(&list, &n), errAECorruptData);
    SInt32 value = 0;
    // Item 1 is still intact, yet reading it fails too: the framing is checked as a whole, not
    // just up to the requested item. The append below is refused for the same reason.
    EXPECT_EQ(AEGetNthPtr(&list, 1, typeSInt32, nullptr, nullptr, &value, 4, nullptr),
              errAECorruptData);
    EXPECT_EQ(AEPutPtr(&list, 0, typeSInt32, &value, 4), errAECorruptData);
}

} // namespace
