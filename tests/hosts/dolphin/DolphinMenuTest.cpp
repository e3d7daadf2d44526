// The Dolphin plug-in run through KIO's own menu code (kio-menu-probe: KFileItemActions adding
// the plug-ins' actions to a menu, in a window with a location bar as Dolphin's): its menu is
// the one `finder menu --json` prints for the same click, over one table of selections,
// clipboards and menu styles; its commands do the work with the real agent.
#include "ChildProgram.h"
#include "EndToEndUser.h"
#include "ScopedVariable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Puts one right-click to two programs, the probe that hosts the plug-in and the `finder` command
// line, and compares the JSON arrays they print. A Click holds the selection; runProbe and
// runFinderMenu turn it into arguments, and parseMenu and offers read the answer. The fixture
// creates the user and the environment variables first, and a test then sets the menu style and
// the clipboard before it asks for a menu. The last test also triggers commands, whose effects
// show up some time after the probe has exited, so it waits for each effect before the next step.
constexpr int kCut = 1001;
constexpr int kCopy = 1002;
constexpr int kPaste = 1003;

std::string probeProgram() {
    return buildDirectoryOfTests() + "/hosts/dolphin/probe/kio-menu-probe";
}

std::string finderProgram() {
    return buildDirectoryOfTests() + "/bin/finder";
}

// A right-click as Dolphin makes it: the items, in a window showing a folder. On the window's
// background, the one item is that folder.
struct Click {
    fs::path window;
    std::vector<std::string> items;
    // The probe is not told of this flag: a background click reaches it as an item equal to the
    // window's folder. The finder gets it as --background and is then given no items.
    bool background = false;
};

// With trigger 0 the probe prints the menu and stops. With another ID it prints the menu, then
// runs that command, and it exits with 1 if the menu lacks it, so status 0 also shows that the
// command was offered.
ChildResult runProbe(const Click& click, int trigger = 0) {
    std::vector<std::string> arguments = {probeProgram(), "--window", click.window.string()};
    if (trigger) {
        arguments.push_back("--trigger");
        arguments.push_back(std::to_string(trigger));
    }
    // The probe knows no `--`, so items must be absolute paths or URLs: one spelled `--window`
    // would be read as an option and take the next argument with it.
    arguments.insert(arguments.end(), click.items.begin(), click.items.end());
    return runChild(arguments);
}

ChildResult runFinderMenu(const Click& click) {
    std::vector<std::string> arguments = {finderProgram(), "--window", click.window.string()};
    if (click.background)
        arguments.push_back("--background");
    arguments.insert(arguments.end(), {"menu", "--json", "--"});
    if (!click.background)
        arguments.insert(arguments.end(), click.items.begin(), click.items.end());
    return runChild(arguments);
}

// Keeps an empty menu apart from a failed one: `[]` gives an empty array, while no output, broken
// JSON or a top-level object gives nullopt.
std::optional<QJsonArray> parseMenu(const std::string& json) {
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    return document.array();
}

// Searches submenus depth first. A missing key reads as 0 or as an empty array, so a command
// without a submenu ends the recursion, and a submenu entry without an ID cannot match 1001 to
// 1003.
bool offers(const QJsonArray& menu, int commandID) {
    for (const QJsonValue& entry : menu) {
        QJsonObject object = entry.toObject();
        if (object.value("id").toInt() == commandID ||
            offers(object.value("submenu").toArray(), commandID))
            return true;
    }
    return false;
}

enum class Clipboard { Empty, Copied, Cut };

const char* describe(Clipboard clipboard) {
    switch (clipboard) {
    case Clipboard::Empty:
        return "empty clipboard";
    case Clipboard::Copied:
        return "copied items";
    case Clipboard::Cut:
        return "cut items";
    }
    return "";
}

class DolphinMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Skipping returns from here and the test body does not run, so tests can use the members
        // below without checking them for null.
        if (!fs::exists(probeProgram()))
            GTEST_SKIP() << "the Dolphin plug-in is not built (KF5 KIO's development files, "
                            "Debian's libkf5kio-dev, were not found): nothing to test";
        mUser = std::make_unique<EndToEndUser>(2.0);
        // Points Qt's plug-in search at the build tree, which is how the probe comes to load the
        // plug-in built along with these tests.
        mPlugInPath = std::make_unique<ScopedVariable>(
            "QT_PLUGIN_PATH", buildDirectoryOfTests() + "/hosts/dolphin/plugins");
        mFinder = std::make_unique<ScopedVariable>("TONDRA_FINDER", finderProgram());
    }

    fs::path home() const { return mUser->home(); }

    // Rewrites the whole preferences file, so the other two keys have to be given again each time.
    // The stream is a temporary, closed at the end of the statement, and a program started
    // afterwards reads a complete file.
    void showSubmenu(bool submenu) {
        fs::path folder = home() / "Library/Preferences";
        fs::create_directories(folder);
        std::ofstream(folder / "com.zindor.TondraAgent.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
            << "\t<key>AgentLifeSpan</key>\n\t<real>2</real>\n"
            << "\t<key>ProgressWindowDelay</key>\n\t<real>3600</real>\n"
            << "\t<key>ShowSubmenu</key>\n\t<integer>" << (submenu ? 1 : 0) << "</integer>\n"
            << "</dict>\n</plist>\n";
    }

    void fillClipboard(Clipboard clipboard, const fs::path& item) {
        // Emptying means deleting the pasteboard's file. A file that is not there is no error, so
        // this also works before anything was copied; `item` is not looked at.
        if (clipboard == Clipboard::Empty) {
            fs::remove(fs::path(std::getenv("XDG_RUNTIME_DIR")) /
                       "tondra-pasteboards/pb-com.zindor.TondraCM");
            return;
        }
        EndToEndUser::Outcome outcome =
            mUser->choose(clipboard == Clipboard::Cut ? "Cut" : "Copy", {item});
        // A failed ASSERT leaves this helper but not the test that called it, which goes on with
        // the failure recorded.
        ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    }

    // The menu that the plug-in adds through KIO; fails the test when the probe fails.
    QJsonArray pluginMenu(const Click& click) {
        ChildResult probe = runProbe(click);
        // These are EXPECTs because ASSERT cannot be used in a function that returns a value.
        // After a failure the caller gets an empty menu, but the test is already marked as failed.
        EXPECT_EQ(probe.exitStatus, 0) << probe.err;
        std::optional<QJsonArray> menu = parseMenu(probe.out);
        EXPECT_TRUE(menu) << "the probe printed: " << probe.out << probe.err;
        return menu.value_or(QJsonArray());
    }

    // Waits until a click offers the command, as the Finder stand-in sees it.
    bool eventuallyOffered(const Click& click, int commandID) {
        // Each try starts a new finder process. Output that does not parse counts as "not yet"
        // rather than as a failure.
        return eventually([&] {
            std::optional<QJsonArray> menu = parseMenu(runFinderMenu(click).out);
            return menu && offers(*menu, commandID);
        });
    }

    // Declared in the order SetUp fills them: destruction runs backwards, so both variables go
    // while the user still exists.
    std::unique_ptr<EndToEndUser> mUser;
    std::unique_ptr<ScopedVariable> mPlugInPath;
    std::unique_ptr<ScopedVariable> mFinder;
};

TEST_F(DolphinMenuTest, ShowsWhatTheFinderOffersOnTheSameClick) {
    fs::path report = mUser->makeFile("Report.txt", "report");
    fs::path notes = mUser->makeFile("Notes.txt", "notes");
    // A leading dash, both kinds of quote, spaces, a newline and non-ASCII letters: the name must
    // come through argument passing unchanged for the two menus to agree.
    fs::path awkward = mUser->makeFile("-a 'b\" c\n\xc3\xa9t\xc3\xa9.txt", "awkward");
    fs::path folder = mUser->makeFolder("Folder");
    // Kept in a folder of its own, so that the item on the clipboard is not part of any selection
    // below. Nothing is pasted here, so it stays in place for every round.
    fs::path clipped = mUser->makeFile("Clipped/Budget.txt", "budget");

    struct Selection {
        const char* name;
        Click click;
    };
    const Selection selections[] = {
        {"one file", {home(), {report.string()}}},
        {"several files", {home(), {report.string(), notes.string()}}},
        {"a file and a folder", {home(), {report.string(), folder.string()}}},
        {"an awkward name", {home(), {awkward.string()}}},
        {"a folder", {home(), {folder.string()}}},
        {"the home folder", {home().parent_path(), {home().string()}}},
        {"the Desktop", {home(), {(home() / "Desktop").string()}}},
        {"the background", {folder, {folder.string()}, true}},
    };
    int nonEmpty = 0;
    // Two styles, three clipboards and eight selections make 48 comparisons. Empty comes first in
    // each style and clears the Cut left by the style before.
    for (bool submenu : {true, false}) {
        showSubmenu(submenu);
        for (Clipboard clipboard : {Clipboard::Empty, Clipboard::Copied, Clipboard::Cut}) {
            fillClipboard(clipboard, clipped);
            for (const Selection& selection : selections) {
                SCOPED_TRACE(std::string(selection.name) + ", " + describe(clipboard) + ", " +
                             (submenu ? "submenu" : "flat"));
                ChildResult finder = runFinderMenu(selection.click);
                ASSERT_EQ(finder.exitStatus, 0) << finder.err;
                std::optional<QJsonArray> expected = parseMenu(finder.out);
                ASSERT_TRUE(expected) << finder.out;
                QJsonArray shown = pluginMenu(selection.click);
                // Array equality covers the order of the entries as well as their titles, IDs and
                // submenus.
                EXPECT_EQ(shown, *expected)
                    << "plug-in: " << QJsonDocument(shown).toJson().toStdString()
                    << "finder: " << finder.out;
                nonEmpty += !expected->isEmpty();
                if (!expected->isEmpty()) {
                    // In submenu style the menu must be a single entry that holds all the others.
                    // The size is tested first, so at(0) is reached with one element present.
                    bool inSubmenu =
                        expected->size() == 1 && expected->at(0).toObject().contains("submenu");
                    EXPECT_EQ(inSubmenu, submenu);
                }
            }
        }
    }
    // Two empty arrays are equal, so without this the table would pass even if neither program
    // offered anything.
    EXPECT_GT(nonEmpty, 0);
}

// Items the Finder stand-in cannot take show nothing, and the probe (the host) carries on.
TEST_F(DolphinMenuTest, ShowsNothingForItemsThatAreNotLocalFiles) {
    fs::path report = mUser->makeFile("Report.txt", "report");
    // The unusable item is last in each click, which is what the trace prints. The second click
    // pairs it with a good file: one bad item must empty the whole menu.
    const Click clicks[] = {
        {home(), {(home() / "Vanished.txt").string()}},
        {home(), {report.string(), (home() / "Vanished.txt").string()}},
        {home(), {"sftp://example.invalid/home/someone/Report.txt"}},
        {home(), {"trash:/0-Report.txt"}},
    };
    for (const Click& click : clicks) {
        SCOPED_TRACE(click.items.back());
        EXPECT_EQ(pluginMenu(click), QJsonArray());
    }
}

// Copy then Paste on the background of another window, Cut then Paste on a folder: the commands
// picked in the menu do the work, with names that a shell would split or take as options.
TEST_F(DolphinMenuTest, CopyAndCutThenPasteDoTheWork) {
    fs::path source = mUser->makeFolder("Source");
    fs::path copied = mUser->makeFile("Source/-copied 'one\" two\n\xc3\xa9.txt", "copied");
    fs::path moved = mUser->makeFile("Source/-moved 'one\" two\n\xc3\xa9.txt", "moved");
    fs::path copies = mUser->makeFolder("Copies");
    fs::path moves = mUser->makeFolder("Moves");

    ChildResult copy = runProbe({source, {copied.string()}}, kCopy);
    ASSERT_EQ(copy.exitStatus, 0) << copy.err;
    Click copiesBackground = {copies, {copies.string()}, true};
    // The probe's exit does not show that the copy has reached the clipboard. Triggering Paste
    // before it is offered would end with status 1.
    ASSERT_TRUE(eventuallyOffered(copiesBackground, kPaste));
    ChildResult paste = runProbe(copiesBackground, kPaste);
    ASSERT_EQ(paste.exitStatus, 0) << paste.err;
    EXPECT_TRUE(eventually([&] { return fs::exists(copies / copied.filename()); })) << mUser->log();
    EXPECT_EQ(readText(copies / copied.filename()), "copied");
    // Copy must leave the original where it was, unlike the Cut below.
    EXPECT_TRUE(fs::exists(copied));

    // The copied item is still on the clipboard: Paste is offered again once the Cut is done.
    fillClipboard(Clipboard::Empty, {});
    ChildResult cut = runProbe({source, {moved.string()}}, kCut);
    ASSERT_EQ(cut.exitStatus, 0) << cut.err;
    Click movesFolder = {home(), {moves.string()}};
    ASSERT_TRUE(eventuallyOffered(movesFolder, kPaste));
    ChildResult pasteMoved = runProbe(movesFolder, kPaste);
    ASSERT_EQ(pasteMoved.exitStatus, 0) << pasteMoved.err;
    // The source's disappearance is what sets a move apart from a copy, so the wait is for that,
    // and the contents are read at the destination afterwards.
    EXPECT_TRUE(eventually([&] { return !fs::exists(moved); })) << mUser->log();
    EXPECT_EQ(readText(moves / moved.filename()), "moved");
}

} // namespace
