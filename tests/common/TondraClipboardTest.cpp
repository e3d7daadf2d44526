/*
 * Stores selections on the clipboard as the commands do and checks what can be read back. A list
 * of files goes in through Context_StoreInPasteboard; the results are read through
 * Pasteboard_GetFiles and Pasteboard_ContentsWereCut, and through the raw items where identifiers,
 * flavors or exact bytes matter. The contents lie in a folder under the test's own
 * XDG_RUNTIME_DIR, so each test starts with an empty clipboard, and forked children share it with
 * their parent. Reading a cut with clearing empties the clipboard, so the order of the reads
 * matters.
 */
#include "TondraClipboard.h"
#include "AliasTarget.h"
#include "CarbonCore/Files.h"
#include "CarbonCore/MacErrors.h"
#include "ClipboardTestSupport.h"
#include "CoreFoundation/CFCppSupport.h"
#include "HIServices/Pasteboard.h"
#include "TondraCommands.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Paths = std::vector<std::string>;
// Both flavors are spelled out here, so a changed identifier in the stored data makes the
// comparisons fail.
const std::string kCut = "com.zindor.TondraCM.cut";
const std::string kCopy = "com.zindor.TondraCM.copy";

// Stores a Finder-style context the way the plug-in does for a command.
void Store(const std::vector<std::string>& entries, SInt32 command) {
    AEDescList context = MakeContext(entries);
    Context_StoreInPasteboard(&context, command);
    AEDisposeDesc(&context);
}

// Reads the raw items and therefore never clears, unlike Pasteboard_GetFiles(true) on a cut; it
// can be called between other checks without changing them.
Paths itemPaths() {
    Paths paths;
    for (const ClipboardItem& item : ClipboardItems())
        paths.push_back(ResolvedAliasPath(item.firstFlavorData));
    return paths;
}

TEST_F(ClipboardTest, ACutKeepsEachItemUnderItsPositionWhenOneCannotBeConverted) {
    Store({file("a"), kGarbageFileRef, file("c")}, kTondraCmdCut);
    std::vector<ClipboardItem> items = ClipboardItems();
    ASSERT_EQ(items.size(), 2u);
    // The identifiers are positions in the selection, counted from 1. The second entry cannot be
    // converted, so its number stays unused and the third keeps 3.
    EXPECT_EQ(items[0].id, 1u);
    EXPECT_EQ(items[1].id, 3u);
    for (const ClipboardItem& item : items)
        EXPECT_EQ(item.flavors, Paths{kCut});
    EXPECT_EQ(itemPaths(), (Paths{file("a"), file("c")}));
    EXPECT_TRUE(Pasteboard_ContentsWereCut());
}

TEST_F(ClipboardTest, OnlyCutStoresCutItems) {
    // Move To stores the copy flavor too: of these four commands only Cut makes the contents count
    // as cut.
    struct Case {
        SInt32 command;
        std::string flavor;
    } cases[] = {{kTondraCmdCut, kCut},
                 {kTondraCmdCopy, kCopy},
                 {kTondraCmdMoveTo, kCopy},
                 {kTondraCmdCopyTo, kCopy}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Store({file("a"), file("b")}, c.command);
        std::vector<ClipboardItem> items = ClipboardItems();
        // Each store replaces the one before, so there are two items in every round and not a
        // growing number.
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0].flavors, Paths{c.flavor});
        EXPECT_EQ(items[1].flavors, Paths{c.flavor});
        EXPECT_EQ(Pasteboard_ContentsWereCut(), c.flavor == kCut);
    }
}

TEST_F(ClipboardTest, AContextWithoutListedItemsLeavesTheClipboardAsItWas) {
    Store({file("a"), file("b")}, kTondraCmdCopy);

    AEDescList emptyList = MakeContext({});
    FSRef ref;
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(file("c").c_str()), &ref, nullptr),
              noErr);
    AEDesc singleFile;
    ASSERT_EQ(AECreateDesc(typeFSRef, &ref, sizeof ref, &singleFile), noErr);
    AEDesc nullDesc;
    AEInitializeDesc(&nullDesc);
    // An empty list, a file that is not in a list, a null descriptor and no descriptor at all.
    // Each is stored as a Cut over copied items, so a context wrongly accepted would change the
    // paths or the cut state.
    const AEDesc* contexts[] = {&emptyList, &singleFile, &nullDesc, nullptr};
    for (const AEDesc* context : contexts) {
        Context_StoreInPasteboard(context, kTondraCmdCut);
        EXPECT_EQ(itemPaths(), (Paths{file("a"), file("b")}));
        EXPECT_FALSE(Pasteboard_ContentsWereCut());
    }
    AEDisposeDesc(&emptyList);
    AEDisposeDesc(&singleFile);
}

TEST_F(ClipboardTest, ASelectionNoneOfWhichConvertsEmptiesTheClipboard) {
    Store({file("a")}, kTondraCmdCut);
    Store({kGarbageFileRef, kTextItem}, kTondraCmdCopy);
    // A list that has entries replaces the contents even when none of them converts: the earlier
    // cut of "a" is gone. A list without entries, by contrast, leaves the clipboard untouched.
    EXPECT_TRUE(ClipboardItems().empty());
    EXPECT_FALSE(Pasteboard_ContentsWereCut());
    EXPECT_TRUE(Pasteboard_GetFiles(true).empty());
}

TEST_F(ClipboardTest, CutThenCopyHoldsOnlyTheCopiedItems) {
    Store({file("a"), file("b"), file("c")}, kTondraCmdCut);
    Store({file("d")}, kTondraCmdCopy);
    std::vector<ClipboardItem> items = ClipboardItems();
    ASSERT_EQ(items.size(), 1u);
    // Numbering starts again at 1, and nothing of the three cut items remains under 2 or 3.
    EXPECT_EQ(items[0].id, 1u);
    EXPECT_EQ(items[0].flavors, Paths{kCopy});
    EXPECT_EQ(ResolvedAliasPath(items[0].firstFlavorData), file("d"));
    EXPECT_FALSE(Pasteboard_ContentsWereCut());
}

TEST_F(ClipboardTest, CutContentsAreGoneOnceReadWithClearing) {
    Store({file("a"), kTextItem, file("b")}, kTondraCmdCut);
    // The cut log reads without clearing.
    EXPECT_EQ(ResolvedPaths(Pasteboard_GetFiles(false)), (Paths{file("a"), file("b")}));
    EXPECT_TRUE(Pasteboard_ContentsWereCut());

    // The first read with clearing still returns both files; only afterwards is the clipboard
    // empty, so a cut can be taken once.
    EXPECT_EQ(ResolvedPaths(Pasteboard_GetFiles(true)), (Paths{file("a"), file("b")}));
    EXPECT_TRUE(ClipboardItems().empty());
    EXPECT_FALSE(Pasteboard_ContentsWereCut());
    EXPECT_TRUE(Pasteboard_GetFiles(true).empty());
}

TEST_F(ClipboardTest, CopiedContentsStayAndReadTheSameEveryTime) {
    Store({file("a"), file("b")}, kTondraCmdCopyTo);
    // The argument asks for clearing, but it affects cut contents only, so the second read finds
    // the same bytes.
    std::vector<std::vector<UInt8>> first = Pasteboard_GetFiles(true);
    std::vector<std::vector<UInt8>> second = Pasteboard_GetFiles(true);
    EXPECT_EQ(ResolvedPaths(first), (Paths{file("a"), file("b")}));
    EXPECT_EQ(first, second);
    // The reader hands over each item's bytes exactly as they stand on the clipboard.
    std::vector<ClipboardItem> items = ClipboardItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(first[0], items[0].firstFlavorData);
    EXPECT_EQ(first[1], items[1].firstFlavorData);
}

TEST_F(ClipboardTest, AnEmptyClipboardIsNotCutAndHasNoFiles) {
    EXPECT_FALSE(Pasteboard_ContentsWereCut());
    EXPECT_TRUE(Pasteboard_GetFiles(true).empty());
    EXPECT_TRUE(Pasteboard_GetFiles(false).empty());
}

TEST_F(ClipboardTest, ItemsStoredByOneProcessAreReadByAnother) {
    // The files are made before the fork, so parent and child work with the same paths.
    std::vector<std::string> entries = {file("a"), file("b")};
    pid_t child = fork();
    if (child == 0) {
        Store(entries, kTondraCmdCut);
        // _exit skips the destructors and exit handlers that the child inherited, among them the
        // fixture's, which belong to the parent.
        _exit(0);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The parent has stored nothing itself, so whatever it reads here came from the child.
    EXPECT_TRUE(Pasteboard_ContentsWereCut());
    EXPECT_EQ(ResolvedPaths(Pasteboard_GetFiles(true)), entries);
    EXPECT_FALSE(Pasteboard_ContentsWereCut());
}

TEST_F(ClipboardTest, OnlyTheFirstFlavorOfTheFirstItemCounts) {
    // Items written by someone else: the first flavor is read whatever its type, and decides
    // whether the contents count as cut.
    PasteboardRef pasteboard = nullptr;
    ASSERT_EQ(PasteboardCreate(kTondraPasteboardName, &pasteboard), noErr);
    ASSERT_EQ(PasteboardClear(pasteboard), noErr);
    auto put = [&](std::uintptr_t item, CFStringRef flavor, UInt8 byte) {
        CFRef<CFDataRef> data(CFDataCreate(nullptr, &byte, 1));
        ASSERT_EQ(PasteboardPutItemFlavor(pasteboard, reinterpret_cast<PasteboardItemID>(item),
                                          flavor, data.get(), 0),
                  noErr);
    };
    // Item 5 has the plain flavor first and the cut flavor second, item 6 only the cut flavor. The
    // contents do not count as cut, because the first flavor of item 5 decides, and the bytes read
    // are 1 and 3; byte 2 is never returned.
    put(5, CFSTR("public.data"), 1);
    put(5, kTondraCutFlavor, 2);
    put(6, kTondraCutFlavor, 3);
    CFRelease(pasteboard);

    EXPECT_FALSE(Pasteboard_ContentsWereCut());
    std::vector<std::vector<UInt8>> expected = {{1}, {3}};
    EXPECT_EQ(Pasteboard_GetFiles(true), expected);
    // Contents that do not count as cut survive a read with clearing, so the second read gives the
    // same result.
    EXPECT_EQ(Pasteboard_GetFiles(true), expected);
}

TEST_F(ClipboardTest, ACutIntoAFolderOfAnotherUserSaysWhy) {
    std::string folder = std::string(getenv("XDG_RUNTIME_DIR")) + "/tondra-pasteboards";
    // The folder is made before anything is stored, so the store meets an existing folder with a
    // foreign owner. Changing the owner needs superuser rights; without them the test is skipped.
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    if (chown(folder.c_str(), 4242, 4242) != 0)
        GTEST_SKIP() << "only the superuser can make a folder of another user";
    testing::internal::CaptureStderr();
    Store({file("a")}, kTondraCmdCut);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("the pasteboard folder " + folder + " belongs to another user"),
              std::string::npos)
        << said;
    // The refused cut leaves nothing to read.
    EXPECT_TRUE(Pasteboard_GetFiles(false).empty());
}

TEST_F(ClipboardTest, ACutKilledMidWayLeavesThePreviousContentsOrTheWholeCut) {
    Store({file("before 1"), file("before 2")}, kTondraCmdCopy);
    const Paths before = itemPaths();
    Paths cut;
    // Two thousand items make the store long enough to be interrupted at different points, and
    // their number cannot be confused with the two items from before.
    for (int i = 0; i < 2000; ++i)
        cut.push_back(file("cut " + std::to_string(i)));
    // The list is built once, ahead of the forks, so the child's time goes into the store alone.
    AEDescList context = MakeContext(cut);
    // How long a whole Cut takes here, so that the kills fall all along one.
    auto start = std::chrono::steady_clock::now();
    Context_StoreInPasteboard(&context, kTondraCmdCut);
    auto whole = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(ClipboardItems().size(), cut.size());

    int killedMidWay = 0;
    for (int step = 0; step < 12; ++step) {
        SCOPED_TRACE(step);
        // Puts the two earlier items back, since the previous round may have ended with the whole
        // cut in place.
        Store(before, kTondraCmdCopy);
        pid_t child = fork();
        if (child == 0) {
            Context_StoreInPasteboard(&context, kTondraCmdCut);
            _exit(0);
        }
        // The delay grows in tenths of the measured time: step 0 kills at once, step 5 after about
        // half, and step 11 after 1.1 times the whole, when the child has normally ended.
        std::this_thread::sleep_for(whole * step / 10);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Adds 1 for a child ended by the signal and 0 for one that had already exited.
        killedMidWay += WIFSIGNALED(status);
        std::vector<ClipboardItem> items = ClipboardItems();
        // Only two outcomes pass: all 2000 items, with the last one readable, or exactly the
        // earlier two. Any other number lands in the else branch and fails the comparison there.
        if (items.size() == cut.size()) {
            EXPECT_TRUE(Pasteboard_ContentsWereCut());
            EXPECT_EQ(ResolvedAliasPath(items.back().firstFlavorData), cut.back());
        } else {
            EXPECT_EQ(itemPaths(), before);
            EXPECT_FALSE(Pasteboard_ContentsWereCut());
        }
    }
    AEDisposeDesc(&context);
    // The count depends on the speed of the machine, so it is printed and not checked.
    std::cout << killedMidWay << " of 12 Cuts killed before they ended\n";
}

TEST_F(ClipboardTest, ADamagedClipboardReadsAsEmptyAndTheNextWriteRepairsIt) {
    // This store creates the folder and the file that the junk then overwrites.
    Store({file("a")}, kTondraCmdCut);
    std::string store =
        std::string(getenv("XDG_RUNTIME_DIR")) + "/tondra-pasteboards/pb-com.zindor.TondraCM";
    mFiles.makeFile("junk", "not a pasteboard at all, but long enough to pass for a header");
    std::filesystem::copy_file(mFiles.path("junk"), store,
                               std::filesystem::copy_options::overwrite_existing);
    // Both reads run under the capture. They report the damage on the error stream and return
    // their empty results, false and no files, instead of failing.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Pasteboard_ContentsWereCut());
    EXPECT_TRUE(Pasteboard_GetFiles(true).empty());
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "the pasteboard com.zindor.TondraCM cannot be read from " + store +
                  ": its header is damaged"),
              std::string::npos);

    // The new cut is stored over the damaged file without any repair step in between and reads
    // back in full.
    Store({file("b")}, kTondraCmdCut);
    EXPECT_EQ(ResolvedPaths(Pasteboard_GetFiles(true)), Paths{file("b")});
}

} // namespace
