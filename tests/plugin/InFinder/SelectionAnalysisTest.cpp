// Which commands a contextual click offers, by what was clicked and what the private clipboard
// holds. Preferences (1009) comes with anything offered.
#include "ClickScene.h"
#include "PlugInUnderTest.h"

#include "TondraCommands.h"

#include "CarbonCore/Files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

enum class Clipboard { Empty, Copied, Cut };

// Flattens the menu depth first: an entry's own ID, then those of its submenu. A title without a
// command adds nothing itself, so "Tondra" over 1001 and 1002 gives {1001, 1002}, the same as a
// flat menu would.
std::vector<SInt32> idsOf(const std::vector<ContextualMenuEntry>& entries) {
    std::vector<SInt32> ids;
    for (const ContextualMenuEntry& entry : entries) {
        if (entry.commandID)
            ids.push_back(*entry.commandID);
        for (SInt32 id : idsOf(entry.submenu))
            ids.push_back(id);
    }
    return ids;
}

std::vector<SInt32> offered(const AEDesc* context) {
    return idsOf(examine(context));
}

// Builds a context for the paths and disposes of it once the IDs are out. The overload above takes
// a raw descriptor, for contexts that no list of paths can express.
std::vector<SInt32> offered(const std::vector<std::string>& paths) {
    AEDescList context = makeContext(paths);
    std::vector<SInt32> ids = offered(&context);
    AEDisposeDesc(&context);
    return ids;
}

const std::vector<SInt32> kNothing = {};
const std::vector<SInt32> kCutCopy = {1001, 1002, 1006, 1007, 1009};
// For protected folders: Cut (1001) and Move To (1006) are missing, as both would take the folder
// away from its place.
const std::vector<SInt32> kCopyOnly = {1002, 1007, 1009};

class SelectionAnalysisTest : public ::testing::Test {
  protected:
    void SetUp() override {
        mClip = mScene.folder().write("Clip/Item.txt", "clipped");
        mScene.folder().write("Items/Letter.txt", "text");
        mScene.folder().write("Items/Tool.app/Contents/Info.plist", "<plist/>");
        mScene.folder().makeFolder("Items/Photos");
        mScene.folder().makeFolder("Items/Music");
        // The first element spells out std::pair so that the type of the list can be deduced; the
        // others follow it. Relative targets are resolved from the link's own folder, so "Photos"
        // is Items/Photos and "../Home" lies beside Items. A link can be created without its
        // target, which is what Dangling relies on.
        for (const auto& [link, target] : {std::pair{"Items/To Photos", "Photos"},
                                           {"Items/To Letter", "Letter.txt"},
                                           {"Items/To Tool", "Tool.app"},
                                           {"Items/Dangling", "Nothing"},
                                           {"Items/To Home", "../Home"},
                                           {"Items/To Root", "/"}})
            std::filesystem::create_symlink(target, mScene.folder().path(link));
    }

    std::string item(const std::string& name) const {
        return mScene.folder().path("Items/" + name);
    }

    // Empty does not clear anything, it just puts nothing on the clipboard. A test that runs
    // several cases must remove the earlier content itself.
    void fillClipboard(Clipboard clipboard) {
        if (clipboard != Clipboard::Empty)
            mScene.putOnClipboard({mClip},
                                   clipboard == Clipboard::Cut ? kTondraCmdCut : kTondraCmdCopy);
    }

    ClickScene mScene;
    std::string mClip;
};

// Runs selections of each kind against an empty or filled clipboard. Paste appears for a single
// folder, a link to one, a volume or the insertion location, and needs clipboard content. A volume
// beside another item leaves nothing to offer, and a protected folder in a selection removes Cut
// and Move To for all of it.
TEST_F(SelectionAnalysisTest, OutcomesBySelection) {
    struct Case {
        const char* what;
        std::vector<std::string> items;
        Clipboard clipboard;
        std::vector<SInt32> expected;
    };
    std::string home = mScene.home();
    // The click is on a place and not on an item: Cut, Copy, Move To and Copy To are absent. With
    // an empty clipboard nothing remains, and Preferences is not offered by itself.
    const std::vector<SInt32> pasteOnly = {1003, 1005, 1009};
    const std::vector<SInt32> folderWithPaste = {1001, 1002, 1003, 1005, 1006, 1007, 1009};
    // Protection covers the home folder, Library and Desktop themselves. Library/Preferences is
    // cut like any folder, and so is a link to the home folder, because cutting it moves the link.
    const std::vector<SInt32> protectedWithPaste = {1002, 1003, 1005, 1007, 1009};
    const Case cases[] = {
        {"an empty list", {}, Clipboard::Copied, kNothing},
        {"a volume, empty clipboard", {"/"}, Clipboard::Empty, kNothing},
        {"a volume, copied items", {"/"}, Clipboard::Copied, pasteOnly},
        {"the insertion location, empty clipboard", {mScene.window()}, Clipboard::Empty, kNothing},
        {"the insertion location, copied items", {mScene.window()}, Clipboard::Copied, pasteOnly},
        {"one file", {item("Letter.txt")}, Clipboard::Copied, kCutCopy},
        {"one package", {item("Tool.app")}, Clipboard::Copied, kCutCopy},
        {"a file and a package",
         {item("Letter.txt"), item("Tool.app")},
         Clipboard::Copied,
         kCutCopy},
        {"a file and a folder", {item("Letter.txt"), item("Photos")}, Clipboard::Copied, kCutCopy},
        {"a package and a folder", {item("Tool.app"), item("Photos")}, Clipboard::Copied, kCutCopy},
        {"one folder, empty clipboard", {item("Photos")}, Clipboard::Empty, kCutCopy},
        {"one folder, copied items", {item("Photos")}, Clipboard::Copied, folderWithPaste},
        {"two folders", {item("Photos"), item("Music")}, Clipboard::Copied, kCutCopy},
        {"the home folder", {home}, Clipboard::Copied, protectedWithPaste},
        {"the Library folder", {home + "/Library"}, Clipboard::Copied, protectedWithPaste},
        {"the Desktop folder", {home + "/Desktop"}, Clipboard::Copied, protectedWithPaste},
        {"the Desktop folder, empty clipboard", {home + "/Desktop"}, Clipboard::Empty, kCopyOnly},
        {"the Desktop and another folder",
         {home + "/Desktop", item("Photos")},
         Clipboard::Copied,
         kCopyOnly},
        {"a folder inside Library",
         {home + "/Library/Preferences"},
         Clipboard::Copied,
         folderWithPaste},
        // A link is an item of its own, cut and copied as itself; alone, a link to a folder
        // is also where a paste into that folder is offered.
        {"a link to a file", {item("To Letter")}, Clipboard::Copied, kCutCopy},
        {"a link to a package", {item("To Tool")}, Clipboard::Copied, kCutCopy},
        {"a dangling link", {item("Dangling")}, Clipboard::Copied, kCutCopy},
        {"a link to a folder, empty clipboard", {item("To Photos")}, Clipboard::Empty, kCutCopy},
        {"a link to a folder, copied items",
         {item("To Photos")},
         Clipboard::Copied,
         folderWithPaste},
        {"a link to the home folder", {item("To Home")}, Clipboard::Copied, folderWithPaste},
        {"a link to a volume", {item("To Root")}, Clipboard::Copied, folderWithPaste},
        {"a link to a folder and a file",
         {item("To Photos"), item("Letter.txt")},
         Clipboard::Copied,
         kCutCopy},
        {"two links to folders", {item("To Photos"), item("To Home")}, Clipboard::Copied, kCutCopy},
        {"a volume and a file", {"/", item("Letter.txt")}, Clipboard::Copied, kNothing},
        {"a folder and a volume", {item("Photos"), "/"}, Clipboard::Copied, kNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fillClipboard(c.clipboard);
        EXPECT_EQ(offered(c.items), c.expected);
        // Removes the stored clipboard so that a following case with Clipboard::Empty starts
        // without content.
        std::filesystem::remove_all(mScene.folder().path("Runtime/tondra-pasteboards"));
    }
}

// Each context here must offer nothing at all. The clipboard is filled first, so an empty result
// cannot be put down to having nothing to paste.
TEST_F(SelectionAnalysisTest, ContextsWithoutReadableItemsOfferNothing) {
    fillClipboard(Clipboard::Copied);
    EXPECT_EQ(offered(static_cast<const AEDesc*>(nullptr)), kNothing);

    AEDesc nullDescriptor = {typeNull, nullptr};
    EXPECT_EQ(offered(&nullDescriptor), kNothing);

    FSRef folder = {};
    std::string photos = item("Photos");
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(photos.c_str()), &folder, nullptr),
              noErr);
    // The reference is valid and names a folder that would be offered commands inside a list. What
    // is wrong is just that it comes without the list.
    AEDesc bareReference = {typeNull, nullptr};
    AECreateDesc(typeFSRef, &folder, sizeof folder, &bareReference);
    EXPECT_EQ(offered(&bareReference), kNothing);
    AEDisposeDesc(&bareReference);

    // An item gone since the click, among others and alone.
    std::string gone = mScene.folder().write("Items/Gone.txt", "");
    // The context is made while the file still exists, since a reference cannot be made from a
    // missing path. The folder beside it stays valid, so the test shows that one lost item empties
    // the whole offer and is not simply skipped.
    AEDescList context = makeContext({item("Photos"), gone});
    std::filesystem::remove(gone);
    EXPECT_EQ(offered(&context), kNothing);
    AEDisposeDesc(&context);

    // An item that is no file reference at all.
    AEDescList withText = makeContext({item("Letter.txt")});
    AEPutPtr(&withText, 0, typeChar, "Letter", 6);
    EXPECT_EQ(offered(&withText), kNothing);
    AEDisposeDesc(&withText);

    // Bytes that name nothing, passed as a file reference.
    AEDescList garbage = {typeNull, nullptr};
    AECreateList(nullptr, 0, false, &garbage);
    FSRef noise;
    // The type and size are those of a proper reference; just the content is meaningless. The
    // plug-in therefore has to cope with a failing lookup and not with a malformed descriptor.
    std::memset(&noise, 0x5A, sizeof noise);
    AEPutPtr(&garbage, 0, typeFSRef, &noise, sizeof noise);
    EXPECT_EQ(offered(&garbage), kNothing);
    AEDisposeDesc(&garbage);
}

// Clicks one folder throughout and varies the clipboard. Copied items allow Paste Alias (1005).
// Cut items allow it when the tool is absent; with the tool present, neither 1005 nor Paste
// Securely (1004) appears for items on the same volume, and a source whose volume cannot be
// determined is treated the same way.
TEST_F(SelectionAnalysisTest, PasteBits) {
    struct Case {
        const char* what;
        Clipboard clipboard;
        bool toolPresent;
        bool firstItemGone;
        std::vector<SInt32> expected;
    };
    const Case cases[] = {
        {"empty", Clipboard::Empty, true, false, kCutCopy},
        {"copied", Clipboard::Copied, true, false, {1001, 1002, 1003, 1005, 1006, 1007, 1009}},
        {"cut, no tool", Clipboard::Cut, false, false, {1001, 1002, 1003, 1005, 1006, 1007, 1009}},
        {"cut, same volume", Clipboard::Cut, true, false, {1001, 1002, 1003, 1006, 1007, 1009}},
        {"cut, source volume undetermined",
         Clipboard::Cut,
         true,
         true,
         {1001, 1002, 1003, 1006, 1007, 1009}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, because a case with firstItemGone deletes it.
        std::string source = mScene.folder().write("Source/Item.txt", "cut");
        if (c.clipboard != Clipboard::Empty)
            mScene.putOnClipboard({source},
                                   c.clipboard == Clipboard::Cut ? kTondraCmdCut : kTondraCmdCopy);
        // Deleted after it went on the clipboard, which now refers to a file whose volume can no
        // longer be looked up.
        if (c.firstItemGone)
            std::filesystem::remove(source);
        // Set for every case, so the one without the tool does not affect those that follow.
        mScene.setToolPresent(c.toolPresent);
        EXPECT_EQ(offered({item("Photos")}), c.expected);
        std::filesystem::remove_all(mScene.folder().path("Runtime/tondra-pasteboards"));
    }
}

// With the tool present, a cut from another volume replaces Paste Alias (1005) by Paste Securely
// (1004); with the tool absent, 1005 returns for the same clipboard. Skipped where no second
// volume is available.
TEST_F(SelectionAnalysisTest, CutItemsFromAnotherVolumeCanBePastedSecurely) {
    std::optional<std::string> elsewhere = mScene.folderOnAnotherVolume();
    if (!elsewhere)
        GTEST_SKIP() << "no second volume on this machine";
    std::string source = *elsewhere + "/Item.txt";
    std::ofstream(source) << "cut";
    mScene.putOnClipboard({source}, kTondraCmdCut);
    EXPECT_EQ(offered({item("Photos")}),
              (std::vector<SInt32>{1001, 1002, 1003, 1004, 1006, 1007, 1009}));
    EXPECT_EQ(offered({"/"}), (std::vector<SInt32>{1003, 1004, 1009}));

    mScene.setToolPresent(false);
    EXPECT_EQ(offered({item("Photos")}),
              (std::vector<SInt32>{1001, 1002, 1003, 1005, 1006, 1007, 1009}));

    // Only the first cut item decides.
    mScene.setToolPresent(true);
    // mClip is on the same volume as the folder clicked and source is not. With mClip first, 1004
    // is not offered, although the second item alone would have brought it.
    mScene.putOnClipboard({mClip, source}, kTondraCmdCut);
    EXPECT_EQ(offered({item("Photos")}), (std::vector<SInt32>{1001, 1002, 1003, 1006, 1007, 1009}));
}

// A paste on a link goes into the folder it leads to: that folder's volume decides.
TEST_F(SelectionAnalysisTest, ALinkToAFolderOnAnotherVolumeCanTakeAPasteSecurely) {
    std::optional<std::string> elsewhere = mScene.folderOnAnotherVolume();
    if (!elsewhere)
        GTEST_SKIP() << "no second volume on this machine";
    std::filesystem::create_directory(*elsewhere + "/Folder");
    // The two links cross the volumes in opposite directions, while the cut item stays in the
    // scratch folder. Judging by the volume of the link itself would get both results wrong: no
    // 1004 for To Elsewhere, and 1004 for To Photos.
    std::filesystem::create_symlink(*elsewhere + "/Folder", item("To Elsewhere"));
    std::filesystem::create_symlink(item("Photos"), *elsewhere + "/To Photos");
    mScene.putOnClipboard({mClip}, kTondraCmdCut);
    EXPECT_EQ(offered({item("To Elsewhere")}),
              (std::vector<SInt32>{1001, 1002, 1003, 1004, 1006, 1007, 1009}));
    EXPECT_EQ(offered({*elsewhere + "/To Photos"}),
              (std::vector<SInt32>{1001, 1002, 1003, 1006, 1007, 1009}));
}

TEST_F(SelectionAnalysisTest, AClipboardThatCannotBeOpenedOffersNoPaste) {
    fillClipboard(Clipboard::Copied);
    // Broken after it was filled: there is content to paste, so the missing paste commands come
    // from the failure to open the store.
    mScene.breakClipboardStore();
    testing::internal::CaptureStdout();
    std::vector<SInt32> ids = offered({item("Photos")});
    std::string diagnostics = testing::internal::GetCapturedStdout();
    // The failure costs the paste commands alone; Cut, Copy, Move To, Copy To and Preferences are
    // still offered.
    EXPECT_EQ(ids, kCutCopy);
    // After the background test's two lines.
    EXPECT_TRUE(diagnostics.ends_with("/Window/\nPasteboardCreate: -54\n")) << diagnostics;
}

// Checks when the Finder is asked for the insertion location. One clicked folder is compared with
// it, and both URLs are printed; as the window is the insertion location, the same line appears
// twice.
TEST_F(SelectionAnalysisTest, TheBackgroundTestShowsBothItemsAndAsksOnlyForOneItem) {
    testing::internal::CaptureStdout();
    offered({mScene.window()});
    std::string diagnostics = testing::internal::GetCapturedStdout();
    std::string window = "file://" + std::filesystem::canonical(mScene.window()).string() + "/\n";
    EXPECT_EQ(diagnostics, window + window);

    // Drops the count left by the first click. Two folders or a lone volume must then leave it at
    // zero, since neither needs the comparison.
    mScene.finder().questions = 0;
    offered({item("Photos"), item("Music")});
    offered({"/"});
    EXPECT_EQ(mScene.finder().questions, 0);
}

// The clicked folder is the one that gives pasteOnly in the selection table. When the Finder's
// answer fails, it cannot be recognised as the background, so it is offered Cut and Copy like any
// folder, and the click still succeeds.
TEST_F(SelectionAnalysisTest, WithoutAnInsertionLocationTheFolderIsAPlainFolder) {
    mScene.finder().insertionLocation = std::nullopt;
    fillClipboard(Clipboard::Copied);
    EXPECT_EQ(offered({mScene.window()}),
              (std::vector<SInt32>{1001, 1002, 1003, 1005, 1006, 1007, 1009}));
}

} // namespace
