// What a paste does when the destination already has an item of the same name: the user is
// asked item by item, and the user's own home, Library and Desktop folders are never replaced.
#include "PasteFixture.h"

#include "PrivateVolume.h"
#include "ScratchFolder.h"
#include "TondraCommands.h"
#include "TreeDescription.h"

#include "Cocoa/NSImage.h"

#include <QJsonArray>

#include <gmock/gmock.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

// An empty or missing "texts" array yields an empty string here, because Qt returns an undefined
// value rather than failing. A window without text therefore fails the comparison instead of
// crashing the run.
std::string firstText(const QJsonObject& window) {
    return window["texts"].toArray().first().toString().toStdString();
}

} // namespace

// One clipboard is pasted twice into the same folder. The first paste meets nothing and must show
// no window; the second meets both items and must ask about them in clipboard order.
TEST_F(PasteTest, CopiedItemsPasteAgainAndEachExistingItemIsAskedAbout) {
    std::string report = makeFile("Report.txt", "report v1");
    std::string readme = makeFile("README/a.txt", "inside");
    // The folder itself goes on the clipboard, not the file just made in it, so that the second
    // paste has a folder to replace.
    readme = path("README");
    putOnClipboard({report, readme}, kTondraCmdCopy);

    mController->copyPasteboardFilesToDirectory(QString::fromStdString(mDestination));
    EXPECT_EQ(ReadFile(mDestination + "/Report.txt"), "report v1");
    EXPECT_EQ(ReadFile(mDestination + "/README/a.txt"), "inside");
    EXPECT_TRUE(shown().isEmpty());
    // Copied contents must outlast a paste: the second paste below works from these same two items
    // without filling the clipboard again.
    EXPECT_EQ(clipboardItemCount(), 2u);

    // The second paste meets both items: keep the file, replace the folder (which loses what
    // only the replaced one held).
    makeFile("Destination/Report.txt", "edited");
    makeFile("Destination/README/extra.txt", "only here");
    // Answers are used in the order given, so they must follow the clipboard order: 0 keeps
    // Report.txt, 1 replaces README.
    answer("press 0");
    answer("press 1");
    mController->copyPasteboardFilesToDirectory(QString::fromStdString(mDestination));

    QList<QJsonObject> windows = shown();
    // This has to stop the test on a mismatch, since windows[0] and windows[1] are read below.
    ASSERT_EQ(windows.size(), 2);
    for (const QJsonObject& window : windows) {
        EXPECT_EQ(window["kind"].toString(), "panel");
        EXPECT_EQ(window["name"].toString(), "mWarnPanel");
        EXPECT_TRUE(window["modal"].toBool());
    }
    EXPECT_EQ(firstText(windows[0]), ReplaceQuestion("Report.txt"));
    EXPECT_EQ(firstText(windows[1]), ReplaceQuestion("README"));
    EXPECT_EQ(ReadFile(mDestination + "/Report.txt"), "edited");
    EXPECT_EQ(ReadFile(mDestination + "/README/a.txt"), "inside");
    // README/a.txt would be there after a merge as well; only the absence of extra.txt shows that
    // the old folder was replaced as a whole.
    EXPECT_FALSE(Exists(mDestination + "/README/extra.txt"));
    EXPECT_EQ(ReadFile(report), "report v1");
    EXPECT_EQ(clipboardItemCount(), 2u);
}

// Cancelling a cut must leave both sides alone: "old" at the destination and "new" at the source.
// The clipboard still drops to 0 items, unlike a copy, which keeps its contents.
TEST_F(PasteTest, DecliningKeepsTheExistingItemAndTheSourceOfAMove) {
    std::string source = makeFile("Notes", "new");
    makeFile("Destination/Notes", "old");
    putOnClipboard({source}, kTondraCmdCut);
    answer("cancel");

    mController->movePasteboardFilesToDirectory(QString::fromStdString(mDestination));

    ASSERT_EQ(shown().size(), 1);
    EXPECT_EQ(firstText(shown()[0]), ReplaceQuestion("Notes"));
    EXPECT_EQ(ReadFile(mDestination + "/Notes"), "old");
    EXPECT_EQ(ReadFile(source), "new");
    // Cut contents are pasted once, whatever became of the items.
    EXPECT_EQ(clipboardItemCount(), 0u);
}

// Three folders are moved onto the user's real Desktop, Library and home. Each attempt must end in
// an alert with a single OK button, so the user is given no way to agree to the replacement.
TEST_F(PasteTest, TheUsersOwnFoldersAreNeverReplaced) {
    const fs::path home = mUser.home();
    fs::create_directories(home / "Desktop");
    fs::create_directories(home / "Library");
    std::ofstream(home / "Desktop" / "marker") << "keep";
    std::ofstream(home / "Library" / "marker") << "keep";
    std::string desktop = makeFile("Desktop/new", "x");
    std::string library = makeFile("Library/new", "x");
    // This folder bears the home folder's own name. Moved into the home's parent, it collides with
    // the home itself: for a home at /x/ann, a folder "ann" is pasted into /x.
    std::string homeNamed = makeFile(home.filename().string() + "/new", "x");
    desktop = path("Desktop");
    library = path("Library");
    homeNamed = path(home.filename().string());
    // One answer for each expected alert: two for the first paste, which carries two items, and
    // one for the second.
    for (int i = 0; i < 3; ++i)
        answer("press 1000");

    putOnClipboard({desktop, library}, kTondraCmdCut);
    mController->movePasteboardFilesToDirectory(QString::fromStdString(home.string()));
    // A second clipboard is needed because this item collides in another destination, the home's
    // parent rather than the home.
    putOnClipboard({homeNamed}, kTondraCmdCut);
    mController->movePasteboardFilesToDirectory(
        QString::fromStdString(home.parent_path().string()));

    QList<QJsonObject> windows = shown();
    ASSERT_EQ(windows.size(), 3);
    const std::string names[] = {"Desktop", "Library", home.filename().string()};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(windows[i]["kind"].toString(), "alert");
        EXPECT_EQ(windows[i]["informativeText"].toString().toStdString(),
                  ProtectedFolderText(names[i]));
        ASSERT_EQ(windows[i]["buttons"].toArray().size(), 1);
        EXPECT_EQ(windows[i]["buttons"].toArray()[0].toObject()["title"].toString(), "OK");
    }
    EXPECT_EQ(ReadFile((home / "Desktop" / "marker").string()), "keep");
    EXPECT_EQ(ReadFile((home / "Library" / "marker").string()), "keep");
    // The markers alone would also survive a merge, so this checks that nothing of the refused
    // folder was added to the real Desktop.
    EXPECT_FALSE(Exists((home / "Desktop" / "new").string()));
    // The refused items were cut, so they must still be at their source; otherwise they would
    // exist nowhere.
    EXPECT_TRUE(Exists(homeNamed + "/new"));
    EXPECT_TRUE(Exists(desktop + "/new"));
}

// The protection goes by which folder it is, not by its name. A "Desktop" in an ordinary
// destination gets the usual question panel, and answering 0 keeps the old folder with nothing
// merged into it.
TEST_F(PasteTest, AFolderMerelyCalledDesktopIsAskedAbout) {
    std::string desktop = makeFile("Desktop/new", "x");
    makeFile("Destination/Desktop/old", "y");
    putOnClipboard({path("Desktop")}, kTondraCmdCopy);
    answer("press 0");

    mController->copyPasteboardFilesToDirectory(QString::fromStdString(mDestination));

    ASSERT_EQ(shown().size(), 1);
    EXPECT_EQ(shown()[0]["kind"].toString(), "panel");
    EXPECT_EQ(firstText(shown()[0]), ReplaceQuestion("Desktop"));
    EXPECT_TRUE(Exists(mDestination + "/Desktop/old"));
    EXPECT_FALSE(Exists(mDestination + "/Desktop/new"));
}

TEST_F(PasteTest, AFolderIsNeverReplacedByAnItemItHolds) {
    // Photos/Photos put beside its holder: replacing the outer folder would remove the very item
    // to be put there, with everything else the outer folder holds.
    struct Case {
        const char* name;
        SInt32 command;
        // The lambdas below capture nothing, so they convert to this plain function pointer. That
        // lets one loop drive four different controller methods.
        void (*paste)(TondraController&, const NSString& folder);
    };
    const Case cases[] = {
        {"Copied", kTondraCmdCopy,
         [](TondraController& controller, const NSString& folder) {
             controller.copyPasteboardFilesToDirectory(folder);
         }},
        {"Moved", kTondraCmdCut,
         [](TondraController& controller, const NSString& folder) {
             controller.movePasteboardFilesToDirectory(folder);
         }},
        {"Secured", kTondraCmdCut,
         [](TondraController& controller, const NSString& folder) {
             controller.movePasteboardFilesSecurelyToDirectory(folder);
         }},
        {"Aliased", kTondraCmdCopy,
         [](TondraController& controller, const NSString& folder) {
             controller.makeAliasesInDirectory(folder);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name serves as both folder names, which keeps the cases apart in one
        // destination. For "Copied", Destination/Copied/Copied is pasted into Destination, where
        // it would replace Destination/Copied, its own holder.
        const std::string outer = std::string("Destination/") + c.name;
        makeFile(outer + "/Other.txt", "other");
        makeFile(outer + "/" + c.name + "/Beach.jpg", "sand");
        // The path is resolved only after the files exist, as canonical() throws for a missing
        // path. The expected log line below is built from this form, free of links.
        const std::string inner = fs::canonical(path(outer + "/" + c.name)).string();
        putOnClipboard({inner}, c.command);
        answer("press 1"); // Replace, were the question asked; else the report's OK

        c.paste(*mController, QString::fromStdString(mDestination));

        EXPECT_EQ(ReadFile(inner + "/Beach.jpg"), "sand");
        EXPECT_EQ(ReadFile(path(outer + "/Other.txt")), "other");
        EXPECT_THAT(log(), HasSubstr("Skipped " + inner));
        ASSERT_FALSE(reports().empty());
        EXPECT_EQ(reports().back().lines,
                  ReportLine(c.name, "it lies inside the item of the same name it would replace."));
    }
    // No question: only the reports.
    EXPECT_EQ(shown().size(), qsizetype(std::size(cases)));
    // Reports count among the shown windows too. Four windows and four reports for four cases
    // leave no room for a question.
    EXPECT_EQ(reports().size(), std::size(cases));
}

// The destination starts without Same.txt, so the first item goes in unasked and becomes the
// existing item for the second. One answer is therefore enough, and agreeing to replace leaves
// "second".
TEST_F(PasteTest, TwoItemsOfOneNameMeetTheQuestionAgainstEachOther) {
    std::string first = makeFile("one/Same.txt", "first");
    std::string second = makeFile("two/Same.txt", "second");
    putOnClipboard({first, second}, kTondraCmdCopy);
    answer("press 1");

    mController->copyPasteboardFilesToDirectory(QString::fromStdString(mDestination));

    ASSERT_EQ(shown().size(), 1);
    EXPECT_EQ(firstText(shown()[0]), ReplaceQuestion("Same.txt"));
    EXPECT_EQ(ReadFile(mDestination + "/Same.txt"), "second");
}

TEST_F(PasteTest, AnItemIsNeverPutInThePlaceOfAnItemInsideIt) {
    // Box pasted into Box/inner, which holds a Box already: replacing would remove that part of
    // the source, and a folder cannot go into itself, so the paste would then fail with the
    // part lost. Also when the destination is named through a link.
    struct Case {
        const PasteMessage* message;
        std::string destination; // inside the case's folder
    };
    const Case cases[] = {
        {&kCopyThenPaste, "Box/inner"},        {&kCutThenPaste, "Box/inner"},
        {&kCutThenPasteSecurely, "Box/inner"}, {&kCopyThenPasteAlias, "Box/inner"},
        {&kCutThenPaste, "Link to inner"},
    };
    // The number gives every case a folder of its own. The message label could not, because
    // kCutThenPaste appears twice, once with the plain path and once with the link.
    int round = 0;
    for (const Case& c : cases) {
        std::string label = "case " + std::to_string(++round);
        SCOPED_TRACE(label + ": " + c.message->label + " into " + c.destination);
        makeFile(label + "/Box/kept.txt", "source");
        makeFile(label + "/Box/inner/Box/kept.txt", "inside the source");
        // The link's target is relative, so it is resolved from the folder holding the link and
        // leads to this case's own Box/inner.
        fs::create_directory_symlink("Box/inner", path(label + "/Link to inner"));
        std::string source = path(label + "/Box");
        std::string destination = path(label + "/" + c.destination);
        // Described once the tree is complete and before the paste, so the comparison afterwards
        // covers all of Box, including the inner Box that a replacement would remove.
        TreeDescription before = DescribeTree(source);
        putOnClipboard({source}, c.message->clipboardCommand);
        answer("press 1"); // Replace, were the question asked; else the report's OK

        deliver(*c.message, destination);

        EXPECT_EQ(DescribeTree(source), before);
        // The log is expected to name the destination as it was given. In the last case that is
        // "case 5/Link to inner/Box", not the folder the link leads to.
        EXPECT_THAT(log(), HasSubstr("Skipped " + source + ": " + destination +
                                     "/Box, which it would replace, lies inside it."));
        ASSERT_FALSE(reports().empty());
        EXPECT_EQ(reports().back().heading, ReportHeading(*c.message, destination));
        EXPECT_EQ(reports().back().lines,
                  ReportLine("Box", "the item of the same name it would replace lies inside it."));
    }
    EXPECT_EQ(shown().size(), qsizetype(std::size(cases)));
    EXPECT_EQ(reports().size(), std::size(cases));
}

TEST_F(PasteTest, TheWarningPanelShowsTheCautionIcon) {
    std::shared_ptr<NSImage> icon = mController->alertIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->size().width, 128);
    EXPECT_EQ(icon->size().height, 128);
    const QImage& bitmap = icon->bitmap();
    // The size alone would also fit a fully transparent image, so the pixels are searched until
    // one with a nonzero alpha turns up. An empty bitmap skips both loops and fails the check.
    bool drawn = false;
    for (int y = 0; y < bitmap.height() && !drawn; ++y)
        for (int x = 0; x < bitmap.width() && !drawn; ++x)
            drawn = qAlpha(bitmap.pixel(x, y)) != 0;
    EXPECT_TRUE(drawn) << "the caution icon was not drawn (no dialog-warning icon installed?)";
}

TEST_F(PasteTest, AReplacedItemGoesWithItsSidecarOnceTheNewOneIsInPlace) {
    OtherVolumeFolder other;
    ASSERT_TRUE(other.isValid());
    struct Case {
        const PasteMessage* message;
        std::string destinationVolume;
    };
    // The cases cover pastes within one volume and moves to another, along with the alias, which
    // puts a new file in place instead of the item itself.
    const Case cases[] = {
        {&kCopyThenPaste, mDestination},      {&kCutThenPaste, mDestination},
        {&kCutThenPaste, other.path()},       {&kCutThenPasteSecurely, other.path()},
        {&kCopyThenPasteAlias, mDestination},
    };
    int round = 0;
    for (const Case& c : cases) {
        std::string label = std::string(c.message->label) + " " + std::to_string(++round);
        SCOPED_TRACE(label);
        // A folder with its sidecar, to be replaced by a file without one; beside it an item an
        // earlier agent of this process ID set aside, which is the user's and stays.
        const fs::path destination = fs::path(c.destinationVolume) / std::to_string(round);
        fs::create_directories(destination / "Item/inside");
        std::ofstream(destination / "._Item") << "the old item's Finder information";
        const std::string leftover = ".tondra-replaced-" + std::to_string(getpid()) + "-Item";
        std::ofstream(destination / leftover) << "set aside before";
        std::string source = makeFile(label + "/Item", "the new item");
        putOnClipboard({source}, c.message->clipboardCommand);
        answer("press 1");

        deliver(*c.message, destination.string());

        // The old sidecar went with the old item; an alias file has a sidecar of its own.
        std::vector<std::string> entries;
        for (const auto& entry : fs::directory_iterator(destination)) {
            // The sidecar is left out because only the alias may have one here. The exact match on
            // the remaining names then catches anything set aside during the replacement and not
            // removed.
            if (entry.path().filename() != "._Item")
                entries.push_back(entry.path().filename().string());
        }
        EXPECT_THAT(entries, testing::UnorderedElementsAre("Item", leftover));
        // Compared by content rather than by absence, since the alias case may rightly have a new
        // file of this name.
        EXPECT_NE(ReadFile((destination / "._Item").string()), "the old item's Finder information");
        EXPECT_TRUE(fs::is_regular_file(destination / "Item"));
        // An alias file does not hold the source's text, so its content is not compared.
        if (c.message != &kCopyThenPasteAlias) {
            EXPECT_EQ(ReadFile((destination / "Item").string()), "the new item");
        }
        EXPECT_EQ(ReadFile((destination / leftover).string()), "set aside before");
        // The log speaks of putting an item "back" when a failed replacement is undone; these
        // replacements succeed, so it must not.
        EXPECT_THAT(log(), testing::Not(HasSubstr(" back")));
    }
    EXPECT_EQ(shown().size(), qsizetype(std::size(cases)));
}

TEST_F(PasteTest, FoldersThatHoldTheUsersOwnAndMountPointsAreNeverReplaced) {
    const fs::path home = mUser.home();
    // The Desktop, moved by the user's folder settings into another folder of the home.
    fs::create_directories(home / "Documents");
    fs::create_directories(home / "Stuff/Desk");
    fs::create_directories(home / ".config");
    std::ofstream(home / ".config/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Stuff/Desk\"\n";
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    std::optional<std::string> savedConfigHome =
        configHome ? std::optional<std::string>(configHome) : std::nullopt;
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    std::string mountPoint = makeFolder("Mounted");
    PrivateVolume volume(mountPoint, "1m");
    // Impostors of the same names, in a folder apart: the home's is not inside what it would
    // replace.
    ScratchFolder impostors;
    struct Case {
        const char* what;
        const PasteMessage* message;
        fs::path existing;
        fs::path guarded; // what replacing it would take away
    };
    std::vector<Case> cases = {
        {"the folder holding the home folder", &kCopyThenPaste, home.parent_path(),
         home / "Documents"},
        {"the folder holding the relocated Desktop", &kCutThenPaste, home / "Stuff",
         home / "Stuff"},
    };
    if (volume.isMounted())
        cases.push_back({"a mount point", &kCutThenPasteSecurely, mountPoint, mountPoint});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = c.existing.filename().string();
        std::ofstream(c.guarded / "marker") << "keep";
        // The first listing after the marker was made moves the folder's access time
        // (relatime), unless it comes within the clock tick of the making: list once first.
        DescribeTree(c.guarded.string());
        TreeDescription before = DescribeTree(c.guarded.string());
        std::string impostor = impostors.write(name + "/new", "x");
        impostor = fs::path(impostor).parent_path().string();
        putOnClipboard({impostor}, c.message->clipboardCommand);
        answer("cancel"); // fits the alert and, were it shown, the question
        qsizetype shownBefore = shown().size();

        deliver(*c.message, c.existing.parent_path().string());

        QList<QJsonObject> windows = shown();
        ASSERT_EQ(windows.size(), shownBefore + 1);
        EXPECT_EQ(windows.back()["kind"].toString(), "alert");
        EXPECT_EQ(windows.back()["informativeText"].toString().toStdString(),
                  ProtectedFolderText(name));
        EXPECT_EQ(DescribeTree(c.guarded.string()), before);
        EXPECT_TRUE(Exists(impostor + "/new"));
        fs::remove(c.guarded / "marker");
    }
    if (savedConfigHome)
        setenv("XDG_CONFIG_HOME", savedConfigHome->c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}
