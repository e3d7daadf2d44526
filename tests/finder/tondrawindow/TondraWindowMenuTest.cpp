// The built TondraCM plug-in in Finder windows of the test's own process, which carries the
// Finder's identity: the plug-in asks this process for the insertion location, and the agent
// that Cut and Copy start asks it for comments and tells it what changed. Right-clicks on
// documents, a folder and a window's background show what the selection and the private
// clipboard allow, the same menu as `finder menu` for the same items, and picking a command
// does its work.
#include "EndToEndUser.h"

#include "AliasTarget.h"
#include "ChildProgram.h"
#include "FinderWindows.h"
#include "MenuLines.h"
#include "RefreshRequests.h"
#include "ScriptingHandlers.h"

#include "TondraClipboard.h"
#include "TondraCommands.h"

#include "AE/AETransport.h"
#include "CarbonCore/Files.h"

#include <QApplication>
#include <QMenu>

#include <gtest/gtest.h>

#include <sstream>

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

// `finder menu` prints the same tree with each command's ID after a tab, and nothing when no
// plug-in offers anything, where the window shows its disabled placeholder.
Lines describePrintedMenu(const std::string& printed) {
    if (printed.empty())
        return {"[No Commands]"};
    Lines lines;
    std::istringstream in(printed);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.substr(0, line.find('\t')));
    return lines;
}

const QAction* findAction(const QMenu* menu, const QString& title) {
    for (const QAction* action : menu->actions()) {
        if (action->text() == title && !action->menu())
            return action;
        if (action->menu()) {
            if (const QAction* found = findAction(action->menu(), title))
                return found;
        }
    }
    return nullptr;
}

// The Tondra submenu holding these commands, Preferences last.
Lines tondraMenu(const Lines& commands) {
    Lines lines = {"Tondra"};
    for (const std::string& command : commands)
        lines.push_back("  " + command);
    lines.push_back("  Preferences");
    return lines;
}

Lines clipboardPaths() {
    Lines paths;
    for (const std::vector<UInt8>& item : Pasteboard_GetFiles(false))
        paths.push_back(ResolvedAliasPath(item));
    return paths;
}

// Puts the items on the private clipboard as the plug-in's Cut or Copy does.
void storeOnClipboard(const Lines& paths, SInt32 command) {
    AEDescList context = {typeNull, nullptr};
    AECreateList(nullptr, 0, false, &context);
    for (const std::string& path : paths) {
        FSRef reference = {};
        if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &reference, nullptr) ==
            noErr)
            AEPutPtr(&context, 0, typeFSRef, &reference, sizeof reference);
    }
    Context_StoreInPasteboard(&context, command);
    AEDisposeDesc(&context);
}

enum class Clipboard { Empty, Copied, Cut };

class TondraWindowMenuTest : public ::testing::Test {
  protected:
    // The agent quits by itself 30 seconds after its last operation, and the user's end stops
    // it before that.
    TondraWindowMenuTest() : mUser(0.5) {}

    void SetUp() override {
        mHome = fs::canonical(mUser.home()).string();
        mFolder = fs::canonical(mUser.makeFolder("Projects")).string();
        mUser.makeFile("Projects/Report.txt", "Quarterly figures\n");
        mUser.makeFile("Projects/Notes.txt", "Ideas\n");
        mUser.makeFile("Projects/Drafts/first.txt", "draft\n");
        mElsewhere = fs::canonical(mUser.makeFolder("Elsewhere")).string();
        mBudget = mElsewhere + "/Budget.txt";
        mUser.makeFile("Elsewhere/Budget.txt", "Budget\n");
        mHost = PlugInHost::loadFrom({buildDirectoryOfTests() + "/PlugIns"});
        ASSERT_EQ(mHost.plugIns().size(), 1u);
        mWindows = std::make_unique<FinderWindows>(mHost, mHome + "/Desktop");
        installScriptingHandlers(mWindows->front());
        installRefreshHandler(&mRefresh);
    }

    void TearDown() override {
        removeRefreshHandler();
        removeScriptingHandlers();
        mWindows.reset();
    }

    void fill(Clipboard clipboard) {
        fs::remove_all(fs::path(std::getenv("XDG_RUNTIME_DIR")) / "tondra-pasteboards");
        if (clipboard != Clipboard::Empty)
            storeOnClipboard({mBudget},
                             clipboard == Clipboard::Cut ? kTondraCmdCut : kTondraCmdCopy);
    }

    // A right-click on the named items, selected first, or on the background without names.
    std::unique_ptr<WindowContextualClick> rightClick(FolderWindow* window, const Lines& names) {
        window->selectNames(names);
        if (names.empty())
            return window->contextualClickAt({10, window->itemList()->viewport()->height() - 5});
        const QAbstractItemModel* model = window->itemList()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data().toString().toStdString() == names.front())
                return window->contextualClickAt(
                    window->itemList()->visualRect(model->index(row, 0)).center());
        }
        return nullptr;
    }

    // `finder menu` on the same click, with the window's folder as the insertion location.
    Lines printedMenu(const std::string& folder, const Lines& names) {
        Lines arguments = {buildDirectoryOfTests() + "/bin/finder", "--window", folder};
        if (names.empty())
            arguments.push_back("--background");
        arguments.push_back("menu");
        for (const std::string& name : names)
            arguments.push_back(folder + "/" + name);
        ChildResult result = runChild(arguments);
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        return describePrintedMenu(result.out);
    }

    // Runs both event loops, the window's and the Apple Events', until condition holds.
    bool eventuallyWithEvents(const std::function<bool()>& condition) {
        return eventually([&] {
            AEProcessPendingEvents();
            QApplication::processEvents();
            return condition();
        });
    }

    static Lines listedNames(const FolderWindow* window) {
        Lines names;
        const QAbstractItemModel* model = window->itemList()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names.push_back(model->index(row, 0).data().toString().toStdString());
        return names;
    }

    EndToEndUser mUser;
    std::string mHome, mFolder, mElsewhere, mBudget;
    PlugInHost mHost;
    std::unique_ptr<FinderWindows> mWindows;
    const RefreshListener mRefresh = [this](const std::string& path) { mWindows->refresh(path); };
};

TEST_F(TondraWindowMenuTest, RightClicksOfferWhatTheSelectionAndTheClipboardAllow) {
    enum Window { Projects, Home };
    struct Case {
        const char* what;
        Window window;
        Lines names; // none: the window's background
        Clipboard clipboard;
        Lines expected;
    };
    const Lines cutCopy = tondraMenu({"Cut", "Copy", "Move To", "Copy To"});
    const Case cases[] = {
        {"two documents", Projects, {"Report.txt", "Notes.txt"}, Clipboard::Empty, cutCopy},
        {"two documents, copied items",
         Projects,
         {"Notes.txt", "Report.txt"},
         Clipboard::Copied,
         cutCopy},
        {"one folder", Projects, {"Drafts"}, Clipboard::Empty, cutCopy},
        {"one folder, copied items",
         Projects,
         {"Drafts"},
         Clipboard::Copied,
         tondraMenu({"Cut", "Copy", "Paste", "Paste Alias", "Move To", "Copy To"})},
        {"one folder, items cut on its volume",
         Projects,
         {"Drafts"},
         Clipboard::Cut,
         tondraMenu({"Cut", "Copy", "Paste", "Move To", "Copy To"})},
        {"the background", Projects, {}, Clipboard::Empty, {"[No Commands]"}},
        {"the background, items cut elsewhere",
         Projects,
         {},
         Clipboard::Cut,
         tondraMenu({"Paste"})},
        {"the background, copied items",
         Projects,
         {},
         Clipboard::Copied,
         tondraMenu({"Paste", "Paste Alias"})},
        // The user's Desktop and Library folders may be copied, never cut.
        {"the Desktop folder",
         Home,
         {"Desktop"},
         Clipboard::Empty,
         tondraMenu({"Copy", "Copy To"})},
        {"the Desktop folder, copied items",
         Home,
         {"Desktop"},
         Clipboard::Copied,
         tondraMenu({"Copy", "Paste", "Paste Alias", "Copy To"})},
        {"the Library folder with another folder",
         Home,
         {"Library", "Projects"},
         Clipboard::Copied,
         tondraMenu({"Copy", "Copy To"})},
        {"the home folder's background, copied items",
         Home,
         {},
         Clipboard::Copied,
         tondraMenu({"Paste", "Paste Alias"})},
    };
    FolderWindow* windows[] = {mWindows->open(mFolder), mWindows->open(mHome)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fill(c.clipboard);
        auto click = rightClick(windows[c.window], c.names);
        ASSERT_TRUE(click);
        EXPECT_EQ(describeMenu(click->menu()), c.expected);
        click.reset();
        EXPECT_EQ(printedMenu(windows[c.window]->folder(), c.names), c.expected);
    }
}

// The window clicked is the one in front when the plug-in asks for the insertion location, as
// in the Finder: the background of a window behind another is that window's background, not
// one folder among others.
TEST_F(TondraWindowMenuTest, TheBackgroundOfAWindowBehindIsItsOwn) {
    fill(Clipboard::Cut);
    FolderWindow* back = mWindows->open(mFolder);
    mWindows->open(mElsewhere);
    auto click = rightClick(back, {});
    ASSERT_TRUE(click);
    EXPECT_EQ(describeMenu(click->menu()), tondraMenu({"Paste"}));
    EXPECT_EQ(mWindows->windows().front(), back);
}

TEST_F(TondraWindowMenuTest, CutAndCopyPickedInTheWindowPutTheSelectionOnTheClipboard) {
    struct Case {
        const char* command;
        bool cut;
    };
    const Case cases[] = {{"Copy", false}, {"Cut", true}};
    FolderWindow* window = mWindows->open(mFolder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        fill(Clipboard::Copied);
        auto click = rightClick(window, {"Report.txt", "Drafts"});
        ASSERT_TRUE(click);
        const QAction* command = findAction(click->menu(), c.command);
        ASSERT_TRUE(command);
        click->choose(command);
        click.reset();
        EXPECT_EQ(clipboardPaths(), (Lines{mFolder + "/Drafts", mFolder + "/Report.txt"}));
        EXPECT_EQ(bool(Pasteboard_ContentsWereCut()), c.cut);
    }
}

// The whole road in one process playing the Finder: Cut picked in one window, Paste on another
// window's background; the agent moves the item, keeping the comment it asks this process for,
// and both windows show the change when told.
TEST_F(TondraWindowMenuTest, PastePickedOnTheBackgroundMovesTheCutItemIn) {
    ASSERT_TRUE(setComment(mBudget, "Sent to the board"));
    FolderWindow* source = mWindows->open(mElsewhere);
    auto click = rightClick(source, {"Budget.txt"});
    ASSERT_TRUE(click);
    const QAction* cut = findAction(click->menu(), "Cut");
    ASSERT_TRUE(cut);
    click->choose(cut);
    click.reset();
    ASSERT_TRUE(mUser.waitUntilAgentListens()) << mUser.log();

    FolderWindow* destination = mWindows->open(mFolder);
    click = rightClick(destination, {});
    ASSERT_TRUE(click);
    ASSERT_EQ(describeMenu(click->menu()), tondraMenu({"Paste"}));
    click->choose(findAction(click->menu(), "Paste"));
    click.reset();

    std::string moved = mFolder + "/Budget.txt";
    EXPECT_TRUE(eventuallyWithEvents([&] {
        return listedNames(destination) == Lines{"Budget.txt", "Drafts", "Notes.txt", "Report.txt"};
    })) << mUser.log();
    EXPECT_TRUE(eventuallyWithEvents([&] { return listedNames(source).empty(); }));
    EXPECT_FALSE(fs::exists(mBudget));
    EXPECT_EQ(readText(moved), "Budget\n");
    EXPECT_TRUE(eventuallyWithEvents([&] { return commentOf(moved) == "Sent to the board"; }));
    EXPECT_TRUE(Pasteboard_GetFiles(false).empty());
}

// A link clicked in the window is the link: Cut puts the link itself on the clipboard, and the
// paste moves the link, leaving what it points to where it was.
TEST_F(TondraWindowMenuTest, ALinkCutInTheWindowIsMovedItselfByThePaste) {
    std::string links = fs::canonical(mUser.makeFolder("Links")).string();
    std::string link = links + "/Budget link";
    fs::create_symlink(mBudget, link);
    FolderWindow* source = mWindows->open(links);
    auto click = rightClick(source, {"Budget link"});
    ASSERT_TRUE(click);
    const QAction* cut = findAction(click->menu(), "Cut");
    ASSERT_TRUE(cut);
    click->choose(cut);
    click.reset();
    EXPECT_EQ(clipboardPaths(), Lines{link});
    ASSERT_TRUE(mUser.waitUntilAgentListens()) << mUser.log();

    FolderWindow* destination = mWindows->open(mFolder);
    click = rightClick(destination, {});
    ASSERT_TRUE(click);
    click->choose(findAction(click->menu(), "Paste"));
    click.reset();

    std::string moved = mFolder + "/Budget link";
    EXPECT_TRUE(eventuallyWithEvents([&] { return fs::is_symlink(moved); })) << mUser.log();
    EXPECT_EQ(fs::read_symlink(moved).string(), mBudget);
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    EXPECT_EQ(readText(mBudget), "Budget\n");
    EXPECT_TRUE(eventuallyWithEvents([&] { return listedNames(source).empty(); }));
}

} // namespace
