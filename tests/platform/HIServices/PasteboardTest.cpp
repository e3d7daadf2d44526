/*
 * Tests what callers of the Pasteboard calls see: items and flavors read back, status codes,
 * ownership, and when changes become visible. Most tests open one or more references on a name,
 * fill or clear through one of them and read through the same or another. Two rules run through
 * them: only the reference that cleared last may put, and its changes stay its own until it is
 * synchronized or released. Expected contents are compared as whole lists, so the order of items
 * and flavors counts as well as their bytes.
 */
#include "CarbonCore/MacErrors.h"
#include "PasteboardTestSupport.h"

#include <sys/stat.h>

namespace {

// The IDs are out of numeric order, so sorting by ID would be noticed. The flavors cover bytes
// with zeros inside, empty data that carries a flag, and one type used by two items.
const std::vector<ItemContents> kThreeItems = {
    {7, {{"public.utf8-plain-text", 0, {'h', 'i'}}, {"com.example.binary", 0, {0, 255, 0, 1}}}},
    {3, {{"com.example.empty", kPasteboardFlavorSenderOnly, {}}}},
    {1000, {{"public.utf8-plain-text", 0, {'x'}}}},
};

TEST_F(PasteboardTest, ItemsReadBackInOrderWithTheirFlavorsFlagsAndBytes) {
    CFRef<PasteboardRef> pasteboard = OpenPasteboard("round-trip");
    Fill(pasteboard.get(), kThreeItems);
    EXPECT_EQ(ReadAll(pasteboard.get()), kThreeItems);
    // Another reference of the same name sees the same items.
    EXPECT_EQ(ReadAll(OpenPasteboard("round-trip").get()), kThreeItems);
}

TEST_F(PasteboardTest, AnItemKeepsThePlaceWhereItFirstAppeared) {
    CFRef<PasteboardRef> pasteboard = OpenPasteboard("interleaved");
    ASSERT_EQ(PasteboardClear(pasteboard.get()), noErr);
    ASSERT_EQ(Put(pasteboard.get(), 2, "a", {1}), noErr);
    ASSERT_EQ(Put(pasteboard.get(), 1, "a", {2}), noErr);
    // Item 2 is already there, so flavor b joins it in first place instead of starting a third
    // entry after item 1.
    ASSERT_EQ(Put(pasteboard.get(), 2, "b", {3}), noErr);
    std::vector<ItemContents> expected = {{2, {{"a", 0, {1}}, {"b", 0, {3}}}},
                                          {1, {{"a", 0, {2}}}}};
    EXPECT_EQ(ReadAll(pasteboard.get()), expected);
}

TEST_F(PasteboardTest, ClearEmptiesThePasteboardForEveryReference) {
    CFRef<PasteboardRef> writer = OpenPasteboard("clear");
    CFRef<PasteboardRef> reader = OpenPasteboard("clear");
    Fill(writer.get(), kThreeItems);
    // The reader has read the old items before the clear, so it must notice the change and not
    // answer from what it saw earlier.
    ASSERT_EQ(ReadAll(reader.get()).size(), 3u);
    ASSERT_EQ(PasteboardClear(writer.get()), noErr);
    // The clear is pending until this call; without it the reader would still find three items.
    PasteboardSynchronize(writer.get());
    ItemCount count = 99;
    EXPECT_EQ(PasteboardGetItemCount(reader.get(), &count), noErr);
    EXPECT_EQ(count, 0u);
}

TEST_F(PasteboardTest, ANewPasteboardIsEmpty) {
    CFRef<PasteboardRef> pasteboard = OpenPasteboard("never-written");
    ItemCount count = 99;
    EXPECT_EQ(PasteboardGetItemCount(pasteboard.get(), &count), noErr);
    EXPECT_EQ(count, 0u);
    PasteboardItemID item = nullptr;
    // Indexes start at 1, so even the first one is out of range when the pasteboard is empty.
    EXPECT_EQ(PasteboardGetItemIdentifier(pasteboard.get(), 1, &item), badPasteboardIndexErr);
}

TEST_F(PasteboardTest, LookUpsOfWhatIsNotThereAnswerWithTheirOwnStatus) {
    CFRef<PasteboardRef> pasteboard = OpenPasteboard("look-ups");
    Fill(pasteboard.get(), kThreeItems);
    PasteboardRef pb = pasteboard.get();
    auto item = [](std::uintptr_t id) { return reinterpret_cast<PasteboardItemID>(id); };
    PasteboardItemID id = nullptr;
    CFArrayRef types = nullptr;
    CFDataRef data = nullptr;
    PasteboardFlavorFlags flags = 0;
    CFStringRef text = CFSTR("public.utf8-plain-text");
    CFStringRef unknown = CFSTR("public.jpeg");

    // With three items the valid indexes are 1 to 3; 0 and 4 are the nearest values outside.
    EXPECT_EQ(PasteboardGetItemIdentifier(pb, 0, &id), badPasteboardIndexErr);
    EXPECT_EQ(PasteboardGetItemIdentifier(pb, 4, &id), badPasteboardIndexErr);
    EXPECT_EQ(PasteboardGetItemIdentifier(pb, -1, &id), badPasteboardIndexErr);
    EXPECT_EQ(PasteboardCopyItemFlavors(pb, item(8), &types), badPasteboardItemErr);
    // Item 8 does not exist, so the item error is given although the type is one that other items
    // have. Item 7 exists, and there the missing type gives the flavor error.
    EXPECT_EQ(PasteboardCopyItemFlavorData(pb, item(8), text, &data), badPasteboardItemErr);
    EXPECT_EQ(PasteboardCopyItemFlavorData(pb, item(7), unknown, &data), badPasteboardFlavorErr);
    EXPECT_EQ(PasteboardGetItemFlavorFlags(pb, item(7), unknown, &flags), badPasteboardFlavorErr);
    // Failed copies leave the caller's variables as they were, so there is nothing to release.
    EXPECT_EQ(types, nullptr);
    EXPECT_EQ(data, nullptr);
}

TEST_F(PasteboardTest, CallsWithMissingArgumentsAnswerParamErr) {
    CFRef<PasteboardRef> pasteboard = OpenPasteboard("params");
    PasteboardRef pb = pasteboard.get();
    // Owning the pasteboard first keeps the ownership error from hiding the parameter errors of
    // the puts below.
    ASSERT_EQ(PasteboardClear(pb), noErr);
    PasteboardItemID one = reinterpret_cast<PasteboardItemID>(1);
    CFStringRef type = CFSTR("public.data");
    // Empty but not null, so each put below has just one thing wrong with it.
    CFRef<CFDataRef> data(CFDataCreate(nullptr, nullptr, 0));
    ItemCount count;
    // A Core Foundation object of another type is not a pasteboard.
    auto notAPasteboard = reinterpret_cast<PasteboardRef>(const_cast<__CFData*>(data.get()));

    EXPECT_EQ(PasteboardCreate(CFSTR("params"), nullptr), paramErr);
    EXPECT_EQ(PasteboardPutItemFlavor(pb, nullptr, type, data.get(), 0), paramErr);
    EXPECT_EQ(PasteboardPutItemFlavor(pb, one, nullptr, data.get(), 0), paramErr);
    EXPECT_EQ(PasteboardPutItemFlavor(pb, one, CFSTR(""), data.get(), 0), paramErr);
    // Even a promised flavor needs data that is not null.
    EXPECT_EQ(PasteboardPutItemFlavor(pb, one, type, nullptr, kPasteboardFlavorPromised), paramErr);
    EXPECT_EQ(PasteboardGetItemCount(pb, nullptr), paramErr);
    EXPECT_EQ(PasteboardGetItemCount(nullptr, &count), paramErr);
    EXPECT_EQ(PasteboardGetItemCount(notAPasteboard, &count), paramErr);
    EXPECT_EQ(PasteboardClear(notAPasteboard), paramErr);
    EXPECT_EQ(PasteboardCopyItemFlavorData(pb, one, nullptr, nullptr), paramErr);
}

TEST_F(PasteboardTest, AnItemCannotHoldTheSameFlavorTwice) {
    CFRef<PasteboardRef> pasteboard = OpenPasteboard("duplicate");
    ASSERT_EQ(PasteboardClear(pasteboard.get()), noErr);
    ASSERT_EQ(Put(pasteboard.get(), 1, "public.data", {1}), noErr);
    // A flavor is identified by item and type together. The second put to item 1 is refused and
    // the first bytes stay, while item 2 may use the same type.
    EXPECT_EQ(Put(pasteboard.get(), 1, "public.data", {2}), duplicatePasteboardFlavorErr);
    EXPECT_EQ(Put(pasteboard.get(), 2, "public.data", {3}), noErr);
    std::vector<ItemContents> expected = {{1, {{"public.data", 0, {1}}}},
                                          {2, {{"public.data", 0, {3}}}}};
    EXPECT_EQ(ReadAll(pasteboard.get()), expected);
}

TEST_F(PasteboardTest, OnlyTheReferenceThatClearedLastMayPut) {
    CFRef<PasteboardRef> first = OpenPasteboard("owner");
    CFRef<PasteboardRef> second = OpenPasteboard("owner");
    // Opening a reference does not make it the owner, even when nobody has cleared the pasteboard
    // yet.
    EXPECT_EQ(Put(first.get(), 1, "public.data", {1}), notPasteboardOwnerErr);

    ASSERT_EQ(PasteboardClear(first.get()), noErr);
    EXPECT_EQ(Put(first.get(), 1, "public.data", {1}), noErr);
    EXPECT_EQ(Put(second.get(), 2, "public.data", {2}), notPasteboardOwnerErr);

    ASSERT_EQ(PasteboardClear(second.get()), noErr);
    EXPECT_EQ(Put(first.get(), 3, "public.data", {3}), notPasteboardOwnerErr);
    EXPECT_EQ(Put(second.get(), 4, "public.data", {4}), noErr);
    PasteboardSynchronize(second.get());
    // The second clear dropped item 1 and the refused puts left no trace, so item 4 stands alone.
    EXPECT_EQ(ReadAll(first.get()), (std::vector<ItemContents>{{4, {{"public.data", 0, {4}}}}}));
}

TEST_F(PasteboardTest, OthersSeeAWritersChangesTogetherOnceItIsSynchronizedOrReleased) {
    CFRef<PasteboardRef> reader = OpenPasteboard("together");
    CFRef<PasteboardRef> writer = OpenPasteboard("together");
    Fill(writer.get(), kThreeItems);
    ASSERT_EQ(ReadAll(reader.get()), kThreeItems);

    const std::vector<ItemContents> next = {{9, {{"public.data", 0, {9}}}},
                                            {8, {{"public.data", 0, {8}}}}};
    ASSERT_EQ(PasteboardClear(writer.get()), noErr);
    // A pending clear is hidden as well: the reader keeps the old items and does not see an empty
    // pasteboard in between.
    EXPECT_EQ(ReadAll(reader.get()), kThreeItems);
    ASSERT_EQ(Put(writer.get(), 9, "public.data", {9}), noErr);
    EXPECT_EQ(ReadAll(reader.get()), kThreeItems);
    // The writer sees its own changes at once.
    EXPECT_EQ(ReadAll(writer.get()), std::vector<ItemContents>{next[0]});
    ASSERT_EQ(Put(writer.get(), 8, "public.data", {8}), noErr);
    // A reference opened while changes are pending gets the published contents too.
    EXPECT_EQ(ReadAll(OpenPasteboard("together").get()), kThreeItems);

    EXPECT_EQ(PasteboardSynchronize(writer.get()), kPasteboardModified | kPasteboardClientIsOwner);
    EXPECT_EQ(ReadAll(reader.get()), next);

    // The owner may go on putting after it synchronized; the rest comes with its release.
    ASSERT_EQ(Put(writer.get(), 7, "public.data", {7}), noErr);
    EXPECT_EQ(ReadAll(reader.get()), next);
    // Releases the writer's last reference, which publishes item 7 after the two already visible.
    writer.reset();
    std::vector<ItemContents> all = next;
    all.push_back({7, {{"public.data", 0, {7}}}});
    EXPECT_EQ(ReadAll(reader.get()), all);
}

TEST_F(PasteboardTest, SynchronizeReportsChangesAndOwnership) {
    CFRef<PasteboardRef> watcher = OpenPasteboard("sync");
    CFRef<PasteboardRef> writer = OpenPasteboard("sync");
    // A newly opened reference has nothing to catch up with, so neither flag is set.
    EXPECT_EQ(PasteboardSynchronize(watcher.get()), 0u);

    // A change is there for others once its writer is synchronized.
    ASSERT_EQ(PasteboardClear(writer.get()), noErr);
    EXPECT_EQ(PasteboardSynchronize(watcher.get()), 0u);
    // The writer is told of its own change by the call that publishes it.
    EXPECT_EQ(PasteboardSynchronize(writer.get()), kPasteboardModified | kPasteboardClientIsOwner);
    EXPECT_EQ(PasteboardSynchronize(watcher.get()), kPasteboardModified);
    // Synchronizing uses up the modified flag, so the same change is not reported twice.
    EXPECT_EQ(PasteboardSynchronize(watcher.get()), 0u);

    ASSERT_EQ(Put(writer.get(), 1, "public.data", {1}), noErr);
    // A put after an earlier synchronize is held back in the same way as the clear was.
    EXPECT_EQ(PasteboardSynchronize(watcher.get()), 0u);
    EXPECT_EQ(PasteboardSynchronize(writer.get()), kPasteboardModified | kPasteboardClientIsOwner);
    EXPECT_EQ(PasteboardSynchronize(watcher.get()), kPasteboardModified);
    // Nothing is pending now, so only the ownership flag remains.
    EXPECT_EQ(PasteboardSynchronize(writer.get()), kPasteboardClientIsOwner);

    // A clear by another reference takes the ownership at once, and is seen once published.
    ASSERT_EQ(PasteboardClear(watcher.get()), noErr);
    // 0 shows both halves: the writer has lost its ownership, but the new contents are not out yet
    // and so not reported as modified.
    EXPECT_EQ(PasteboardSynchronize(writer.get()), 0u);
    EXPECT_EQ(PasteboardSynchronize(watcher.get()), kPasteboardModified | kPasteboardClientIsOwner);
    EXPECT_EQ(PasteboardSynchronize(writer.get()), kPasteboardModified);
}

TEST_F(PasteboardTest, AReferenceIsACoreFoundationObjectThatKeepsItsName) {
    CFRef<PasteboardRef> pasteboard = OpenPasteboard("com.example.named");
    EXPECT_EQ(CFGetTypeID(pasteboard.get()), PasteboardGetTypeID());
    CFRef<CFStringRef> typeName(CFCopyTypeIDDescription(PasteboardGetTypeID()));
    EXPECT_EQ(CFStringCopyStdString(typeName.get()), "Pasteboard");
    CFStringRef name = nullptr;
    ASSERT_EQ(PasteboardCopyName(pasteboard.get(), &name), noErr);
    // The name comes from a Copy call, so the test owns it and releases it below.
    EXPECT_EQ(CFStringCopyStdString(name), "com.example.named");
    CFRelease(name);
}

TEST_F(PasteboardTest, AUniquePasteboardIsSharedByNameAndGoesWithItsMaker) {
    PasteboardRef unique = nullptr, other = nullptr;
    ASSERT_EQ(PasteboardCreate(kPasteboardUniqueName, &unique), noErr);
    // Asking twice for a unique name must give two different pasteboards, not one shared under the
    // constant.
    ASSERT_EQ(PasteboardCreate(kPasteboardUniqueName, &other), noErr);
    CFStringRef name = nullptr, otherName = nullptr;
    ASSERT_EQ(PasteboardCopyName(unique, &name), noErr);
    ASSERT_EQ(PasteboardCopyName(other, &otherName), noErr);
    EXPECT_FALSE(CFEqual(name, otherName));
    CFRelease(other);
    CFRelease(otherName);

    Fill(unique, kThreeItems);
    // The text is copied out first because the name is released next, and it is needed again after
    // the pasteboard itself is gone.
    std::string nameText = CFStringCopyStdString(name);
    CFRelease(name);
    EXPECT_EQ(ReadAll(OpenPasteboard(nameText).get()), kThreeItems);
    // Releasing the maker's reference removes the contents. Opening the same name afterwards still
    // works, but gives an empty pasteboard.
    CFRelease(unique);
    ItemCount count = 99;
    EXPECT_EQ(PasteboardGetItemCount(OpenPasteboard(nameText).get(), &count), noErr);
    EXPECT_EQ(count, 0u);
}

TEST_F(PasteboardTest, TheGeneralClipboardAndFindPasteboardAreSeparate) {
    PasteboardRef clipboard = nullptr, find = nullptr;
    ASSERT_EQ(PasteboardCreate(kPasteboardClipboard, &clipboard), noErr);
    ASSERT_EQ(PasteboardCreate(kPasteboardFind, &find), noErr);
    // Only the clipboard is filled, so a count other than 0 from the find pasteboard would mean
    // the two share their storage.
    Fill(clipboard, kThreeItems);
    ItemCount count = 99;
    EXPECT_EQ(PasteboardGetItemCount(find, &count), noErr);
    EXPECT_EQ(count, 0u);
    CFRelease(clipboard);
    CFRelease(find);
}

} // namespace
