// Reading and building a list item by item, as a contextual-menu plug-in walks a selection and a
// host builds one: every read sees the list as it is now, whatever was read, appended, changed
// or disposed of before.
#include "AE/AEDataModel.h"
#include "CarbonCore/MacErrors.h"

#include <gtest/gtest.h>

namespace {

// Builds first, first + 1 and so on by appending, so the item at index i holds first + i - 1. The
// caller owns the list and must dispose of it. EXPECT is used because the fatal ASSERT forms need
// a function that returns void.
AEDescList makeNumbers(long count, SInt32 first) {
    AEDescList list = {typeNull, nullptr};
    EXPECT_EQ(AECreateList(nullptr, 0, false, &list), noErr);
    for (long index = 0; index < count; ++index) {
        SInt32 value = first + static_cast<SInt32>(index);
        EXPECT_EQ(AEPutPtr(&list, 0, typeSInt32, &value, sizeof value), noErr);
    }
    return list;
}

// Indexes start at 1. The value starts at -1, which isn't among the numbers stored in these tests,
// so a read that fails to write stands out.
SInt32 numberAt(const AEDescList& list, long index) {
    SInt32 value = -1;
    DescType type = 0;
    Size size = 0;
    EXPECT_EQ(AEGetNthPtr(&list, index, typeSInt32, nullptr, &type, &value, sizeof value, &size),
              noErr);
    return value;
}

TEST(AEListWalk, ReadsEveryItemOfInterleavedLists) {
    AEDescList first = makeNumbers(500, 0), second = makeNumbers(300, 10000);
    // Alternates between two lists at the same index. Values from the second start at 10000, so a
    // position or data carried over from the other list would show at once: index 5 gives 4 and
    // then 10004.
    for (long index = 1; index <= 300; ++index) {
        ASSERT_EQ(numberAt(first, index), index - 1);
        ASSERT_EQ(numberAt(second, index), 10000 + index - 1);
    }
    long count = 0;
    EXPECT_EQ(AECountItems(&first, &count), noErr);
    EXPECT_EQ(count, 500);
    AEDisposeDesc(&first);
    AEDisposeDesc(&second);
}

TEST(AEListWalk, SeesChangesMadeBetweenReads) {
    AEDescList list = makeNumbers(10, 0);
    EXPECT_EQ(numberAt(list, 3), 2);
    SInt32 replaced = 77;
    ASSERT_EQ(AEPutPtr(&list, 3, typeSInt32, &replaced, sizeof replaced), noErr);
    EXPECT_EQ(numberAt(list, 3), 77);
    // The same room, another type: only the type tells the change.
    ASSERT_EQ(AEPutPtr(&list, 3, typeChar, "abcd", 4), noErr);
    DescType type = 0;
    Size size = 0;
    EXPECT_EQ(AESizeOfNthItem(&list, 3, &type, &size), noErr);
    EXPECT_EQ(type, typeChar);
    // Puts the number back, so that it can be followed through the deletion: removing item 1 moves
    // 77 from index 3 to index 2 and leaves nine items.
    ASSERT_EQ(AEPutPtr(&list, 3, typeSInt32, &replaced, sizeof replaced), noErr);
    ASSERT_EQ(AEDeleteItem(&list, 1), noErr);
    EXPECT_EQ(numberAt(list, 2), 77);
    long count = 0;
    EXPECT_EQ(AECountItems(&list, &count), noErr);
    EXPECT_EQ(count, 9);
    AEDisposeDesc(&list);
}

// Mixes reads with appends, then compares the list with a duplicate. The contents go from 0, 1, 2
// to 0, 1, 2, 3, then gain a nested copy of those four numbers. Deleting the first item and
// appending 9 leaves 1, 2, 3, the nested list, 9.
TEST(AEListWalk, AppendsBetweenReadsAgreeWithAFreshRead) {
    AEDescList list = makeNumbers(3, 0);
    EXPECT_EQ(numberAt(list, 2), 1);
    SInt32 appended = 3;
    ASSERT_EQ(AEPutPtr(&list, 0, typeSInt32, &appended, sizeof appended), noErr);
    EXPECT_EQ(numberAt(list, 4), 3);
    // The list appended to itself: its data is read from where it is being written.
    ASSERT_EQ(AEPutDesc(&list, 0, &list), noErr);
    ASSERT_EQ(AEDeleteItem(&list, 1), noErr);
    appended = 9;
    ASSERT_EQ(AEPutPtr(&list, 0, typeSInt32, &appended, sizeof appended), noErr);

    // A copy lives in another handle, whose framing is read from its bytes alone.
    AEDescList copy = {typeNull, nullptr};
    ASSERT_EQ(AEDuplicateDesc(&list, &copy), noErr);
    // Both must give the same answers, the list that was edited between reads and the copy that
    // wasn't.
    for (const AEDescList* each : {&list, &copy}) {
        long count = 0;
        ASSERT_EQ(AECountItems(each, &count), noErr);
        ASSERT_EQ(count, 5);
        EXPECT_EQ(numberAt(*each, 1), 1);
        EXPECT_EQ(numberAt(*each, 3), 3);
        EXPECT_EQ(numberAt(*each, 5), 9);
        AEDescList inner = {typeNull, nullptr};
        ASSERT_EQ(AEGetNthDesc(each, 4, typeAEList, nullptr, &inner), noErr);
        // The nested list kept its four items when the outer one lost its first, so its fourth
        // item is still 3.
        EXPECT_EQ(numberAt(inner, 4), 3);
        AEDisposeDesc(&inner);
    }
    AEDisposeDesc(&copy);
    AEDisposeDesc(&list);
}

TEST(AEListWalk, AListRebuiltToTheSameSizeIsReadAfresh) {
    // One item of 16 bytes takes as much room as two items of 2 bytes.
    AEDescList list = {typeNull, nullptr};
    ASSERT_EQ(AECreateList(nullptr, 0, false, &list), noErr);
    // Fifteen characters and the closing zero fill the array, and all 16 bytes are stored.
    const char sixteen[16] = "fifteen letters";
    ASSERT_EQ(AEPutPtr(&list, 0, typeChar, sixteen, sizeof sixteen), noErr);
    Size before = AEGetDescDataSize(&list);
    long count = 0;
    // This count comes before the rebuild on purpose: anything remembered from it would be out of
    // date afterwards.
    ASSERT_EQ(AECountItems(&list, &count), noErr);
    ASSERT_EQ(count, 1);

    SInt16 small = 5;
    // Replacing the only item shrinks the list; the append then brings the total back to the
    // earlier size.
    ASSERT_EQ(AEPutPtr(&list, 1, typeSInt16, &small, sizeof small), noErr);
    ASSERT_EQ(AEPutPtr(&list, 0, typeSInt16, &small, sizeof small), noErr);
    // The premise of the test: with equal sizes, the byte count alone can't reveal that the list
    // now has two items.
    ASSERT_EQ(AEGetDescDataSize(&list), before);
    ASSERT_EQ(AECountItems(&list, &count), noErr);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(numberAt(list, 2), 5);
    AEDisposeDesc(&list);
}

// Each round frees a list and builds another of the same shape, which may get the same memory.
// Only the numbers differ, so stale data would be off by a multiple of 100: round 3 must give 307.
TEST(AEListWalk, ANewListInTheOldOnesPlaceIsReadAfresh) {
    for (SInt32 round = 0; round < 20; ++round) {
        AEDescList list = makeNumbers(8, round * 100);
        EXPECT_EQ(numberAt(list, 8), round * 100 + 7);
        AEDisposeDesc(&list);
    }
}

TEST(AEListWalk, ItemsOfAnItemAreReadWhileWalkingTheOuterList) {
    AEDescList outer = {typeNull, nullptr};
    ASSERT_EQ(AECreateList(nullptr, 0, false, &outer), noErr);
    for (SInt32 round = 0; round < 3; ++round) {
        AEDescList inner = makeNumbers(4, round * 10);
        ASSERT_EQ(AEPutDesc(&outer, 0, &inner), noErr);
        // The outer list holds its own copy of the data, so the inner one can go right after the
        // put.
        AEDisposeDesc(&inner);
    }
    for (long index = 1; index <= 3; ++index) {
        AEDescList inner = {typeNull, nullptr};
        ASSERT_EQ(AEGetNthDesc(&outer, index, typeAEList, nullptr, &inner), noErr);
        // Item 4 of each inner list is its start plus 3: 3, 13 and 23. Each pass reads the outer
        // list again after an inner one was read and disposed of.
        EXPECT_EQ(numberAt(inner, 4), (index - 1) * 10 + 3);
        AEDisposeDesc(&inner);
    }
    AEDesc beyond = {typeNull, nullptr};
    // The outer list has three items, so one past the end reports a bad index, even after the
    // walk.
    EXPECT_EQ(AEGetNthDesc(&outer, 4, typeAEList, nullptr, &beyond), errAEIllegalIndex);
    AEDisposeDesc(&outer);
}

} // namespace
