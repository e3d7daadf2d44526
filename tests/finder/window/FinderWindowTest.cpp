// Finder windows in the test's own process, drawn off screen, hosting the probe plug-in: what
// they list, the context and menu of a right-click, the comment field, refreshes asked for
// through NSWorkspace (the test runs from a bundle with the Finder's signature), and the front
// window as the scripting target's window 1.
#include "FinderPathQuery.h"
#include "FinderWindows.h"
#include "ItemComments.h"
#include "MenuLines.h"
#include "RefreshRequests.h"
#include "ScratchFolder.h"
#include "ScriptingHandlers.h"

#include "AE/AppleEvents.h"
#include "AE/ProcessSerialNumber.h"
#include "CarbonCore/Files.h"
#include "Cocoa/NSWorkspace.h"

#include <QApplication>
#include <QMenu>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

// With TONDRA_BUILD_DIR unset this gives ./tests/ProbePlugIns, so the tests then have to be
// started in the build folder.
std::string probePlugIns() {
    const char* build = std::getenv("TONDRA_BUILD_DIR");
    return std::string(build ? build : ".") + "/tests/ProbePlugIns";
}

// Resolves links in the path, so that plain string comparison with paths made from file references
// works. It throws for a path that does not exist, so the item has to be created first.
std::string canonical(const std::string& path) {
    return std::filesystem::canonical(path).string();
}

// Turns the click's context, a list of file references, into paths in the list's order. If the
// items cannot be counted, count stays 0 and the result is empty.
std::vector<std::string> pathsOf(const AEDesc* context) {
    std::vector<std::string> paths;
    long count = 0;
    AECountItems(context, &count);
    // Apple event lists count from 1, so the last item is at index count itself.
    for (long index = 1; index <= count; ++index) {
        FSRef reference{};
        AEKeyword keyword;
        DescType type;
        Size size;
        char path[PATH_MAX] = "";
        if (AEGetNthPtr(context, index, typeFSRef, &keyword, &type, &reference, sizeof reference,
                        &size) == noErr)
            FSRefMakePath(&reference, reinterpret_cast<UInt8*>(path), sizeof path);
        // An item that gives no file reference is added as an empty string instead of being
        // skipped, so the result keeps the context's length and a comparison fails visibly.
        paths.emplace_back(path);
    }
    return paths;
}

// Searches depth first and compares an entry's own title before going into its submenu, so a
// submenu can be found by its title too. The first match wins, and a title found nowhere gives
// null.
const QAction* findAction(const QMenu* menu, const QString& title) {
    for (const QAction* action : menu->actions()) {
        if (action->text() == title)
            return action;
        if (action->menu()) {
            if (const QAction* found = findAction(action->menu(), title))
                return found;
        }
    }
    return nullptr;
}

// The file reference the scripting target answers for a specifier, as a path.
std::string askForPath(const char* specifier) {
    // The serial number {0, kCurrentProcess} addresses the test's own process, where the handlers
    // that SetUp installs give the answer.
    return FinderPathFor({0, kCurrentProcess}, specifier, kAEDefaultTimeout);
}

// Read from the inside out: the window at index 1 of the empty container, the application itself,
// and then that window's fvtg property.
constexpr const char* kWindowTarget = "obj {form:prop, want:type(prop), seld:type(fvtg), "
                                      "from:obj {form:indx, want:type(cwin), seld:1, from:()}}";
// Asked of the application and not of a window, so it has an answer even when no window is open.
constexpr const char* kInsertionLocation =
    "obj {form:prop, want:type(prop), seld:type(pins), from:()}";

// Gives each test one folder with three visible items, a separate desktop folder and a loaded
// plug-in host. In the list the rows are Notes.txt 0, Pictures 1 and Report.txt 2. The tests use
// these row numbers directly, so adding or renaming an item here shifts what they click.
class FinderWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The default shape of the probe's menu. A test may set another value later, since the
        // variable still has effect after the plug-ins are loaded.
        setenv("TONDRA_PROBE_MENU", "submenu", 1);
        mFolder = canonical(mScratch.makeFolder("Window"));
        mScratch.write("Window/Report.txt", "text");
        mScratch.write("Window/._Report.txt", "sidecar");
        mScratch.write("Window/Notes.txt", "notes");
        // The write also makes the Pictures folder, which is not created anywhere else.
        mScratch.write("Window/Pictures/photo", "");
        // Kept apart from Window, so that an answer naming the desktop cannot be confused with one
        // naming an open window's folder.
        mDesktop = canonical(mScratch.makeFolder("Desktop"));
        mHost = PlugInHost::loadFrom({probePlugIns()});
        mWindows = std::make_unique<FinderWindows>(mHost, mDesktop);
        // What front() gives is handed over before any window exists, yet the answers follow the
        // windows opened, raised and closed afterwards.
        installScriptingHandlers(mWindows->front());
        installRefreshHandler(&mRefresh);
    }

    // The handlers go before the windows do: mRefresh calls through mWindows, which is null after
    // the reset.
    void TearDown() override {
        removeRefreshHandler();
        removeScriptingHandlers();
        mWindows.reset();
        unsetenv("TONDRA_PROBE_MENU");
    }

    // Reads the first column from top to bottom through the view's model, so comparing the result
    // checks the order as well as the names.
    static std::vector<std::string> listedNames(const FolderWindow* window) {
        std::vector<std::string> names;
        const QAbstractItemModel* model = window->itemList()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names.push_back(model->index(row, 0).data().toString().toStdString());
        return names;
    }

    // visualRect answers in viewport coordinates and depends on the list's layout, so the point is
    // only as good as the window's current size.
    static QPoint pointOfRow(const FolderWindow* window, int row) {
        const QAbstractItemModel* model = window->itemList()->model();
        return window->itemList()->visualRect(model->index(row, 0)).center();
    }

    // Five pixels above the viewport's lower edge. This is background only while the rows end
    // higher up, which holds for the few items SetUp creates.
    static QPoint backgroundPoint(const FolderWindow* window) {
        return {10, window->itemList()->viewport()->height() - 5};
    }

    ScratchFolder mScratch;
    std::string mFolder;
    std::string mDesktop;
    PlugInHost mHost;
    std::unique_ptr<FinderWindows> mWindows;
    // Captures the fixture and looks mWindows up at each call, so it can be initialised before
    // SetUp creates the windows. The handler is given its address, so it has to live until
    // TearDown removes the handler.
    const RefreshListener mRefresh = [this](const std::string& path) { mWindows->refresh(path); };
};

} // namespace

TEST_F(FinderWindowTest, ListsTheFoldersItemsWithoutSidecars) {
    FolderWindow* window = mWindows->open(mFolder);
    EXPECT_EQ(window->windowTitle(), "Window");
    EXPECT_EQ(listedNames(window),
              (std::vector<std::string>{"Notes.txt", "Pictures", "Report.txt"}));
}

TEST_F(FinderWindowTest, ItemClicksGiveTheSelectionAndBackgroundClicksTheFolderAlone) {
    FolderWindow* window = mWindows->open(mFolder);
    // A fixed size, and a turn of the event loop to apply it, give the list the layout from which
    // the click points are worked out.
    window->resize(600, 400);
    QApplication::processEvents();

    // An item outside the selection becomes the selection alone.
    window->selectNames({"Notes.txt"});
    // Row 2 is Report.txt while Notes.txt is selected, so the click has to change the selection
    // before the context is made from it.
    auto click = window->contextualClickAt(pointOfRow(window, 2));
    ASSERT_TRUE(click);
    EXPECT_EQ(pathsOf(click->context()), (std::vector<std::string>{mFolder + "/Report.txt"}));
    EXPECT_EQ(window->selectedPaths(), (std::vector<std::string>{mFolder + "/Report.txt"}));
    // Releases the old click first. Assignment alone would make the new click while the old one
    // still exists.
    click.reset();

    // An item inside the selection keeps it, in the list's order.
    window->selectNames({"Report.txt", "Notes.txt"});
    click = window->contextualClickAt(pointOfRow(window, 2));
    ASSERT_TRUE(click);
    EXPECT_EQ(pathsOf(click->context()),
              (std::vector<std::string>{mFolder + "/Notes.txt", mFolder + "/Report.txt"}));
    click.reset();

    // The background is the window's folder, and the selection goes.
    click = window->contextualClickAt(backgroundPoint(window));
    ASSERT_TRUE(click);
    EXPECT_EQ(pathsOf(click->context()), (std::vector<std::string>{mFolder}));
    EXPECT_TRUE(window->selectedPaths().empty());
}

TEST_F(FinderWindowTest, MenuIsBuiltFromWhatThePlugInsOffer) {
    struct Case {
        const char* menu;
        std::vector<std::string> expected;
    };
    // The expected lines are in describeMenu's form: two leading spaces mark a submenu's entry and
    // brackets a disabled one.
    const Case cases[] = {
        {"submenu", {"Probe", "  First", "  Second Item", "Loose"}},
        {"flat", {"Probe First", "Probe Second Item"}},
        {"none", {"[No Commands]"}},
    };
    FolderWindow* window = mWindows->open(mFolder);
    for (const Case& c : cases) {
        // The host stays loaded through all cases and only the variable changes, so each click has
        // to ask the plug-in for its commands anew.
        setenv("TONDRA_PROBE_MENU", c.menu, 1);
        auto click = window->contextualClickAt(backgroundPoint(window));
        ASSERT_TRUE(click);
        EXPECT_EQ(describeMenu(click->menu()), c.expected) << c.menu;
    }
}

TEST_F(FinderWindowTest, PickingACommandHandsItToThePlugInWithTheContext) {
    FolderWindow* window = mWindows->open(mFolder);
    window->selectNames({"Report.txt", "Notes.txt"});
    // Row 0 is Notes.txt, which is part of the selection, so both selected items stay in the
    // context. That is where the "2 items" of the expected output comes from.
    auto click = window->contextualClickAt(pointOfRow(window, 0));
    ASSERT_TRUE(click);
    const QAction* second = findAction(click->menu(), "Second Item");
    ASSERT_TRUE(second);

    // The plug-in prints from within this process, so the capture sees it. Both calls lie inside
    // the capture, and the exact comparison shows that the null choice adds no output.
    testing::internal::CaptureStdout();
    click->choose(second);
    click->choose(nullptr); // the menu dismissed: nothing is handled
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ProbeCM handled 2 for 2 items\n");
}

TEST_F(FinderWindowTest, RefreshesWhenTheWorkspaceSaysTheFolderChanged) {
    FolderWindow* window = mWindows->open(mFolder);
    FolderWindow* other = mWindows->open(canonical(mScratch.path("Window/Pictures")));
    window->selectNames({"Report.txt"});

    mScratch.write("Window/Added.txt", "");
    mScratch.write("Window/Pictures/second", "");
    // Both files are on disk by now, but without a request the window still shows its first three
    // items.
    EXPECT_EQ(listedNames(window).size(), 3u);

    // Told through the workspace, as the agent tells the Finder; the folder's path may end in a
    // separator.
    NSWorkspace::sharedWorkspace()->noteFileSystemChanged(QString::fromStdString(mFolder + "/"));
    // A request is only noted when it arrives and the listing follows in the event loop, so the
    // loop has to run before the lists are compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(listedNames(window),
              (std::vector<std::string>{"Added.txt", "Notes.txt", "Pictures", "Report.txt"}));
    // Added.txt moves Report.txt from row 2 to row 3, so the selection has to be kept by item and
    // not by row number.
    EXPECT_EQ(window->selectedPaths(), (std::vector<std::string>{mFolder + "/Report.txt"}));
    // The request for the outer folder does not reach the window of the folder inside it: "second"
    // exists but is not listed yet.
    EXPECT_EQ(listedNames(other), (std::vector<std::string>{"photo"}));

    // An item that changed refreshes the window of the folder that holds it.
    NSWorkspace::sharedWorkspace()->noteFileSystemChanged(
        QString::fromStdString(mFolder + "/Pictures/second"));
    QCoreApplication::processEvents();
    EXPECT_EQ(listedNames(other), (std::vector<std::string>{"photo", "second"}));
}

// A paste of many items asks once or twice per item, naming the folder (with or without a
// separator) or the item: the requests that arrive in one turn of the event loop make one listing
// of each window concerned, which then shows every item. A window closed before its turn comes
// is left alone.
TEST_F(FinderWindowTest, RefreshRequestsOfOneTurnMakeOneListingPerWindow) {
    std::string closing = canonical(mScratch.makeFolder("Closing"));
    FolderWindow* window = mWindows->open(mFolder);
    FolderWindow* other = mWindows->open(canonical(mScratch.path("Window/Pictures")));
    FolderWindow* untouched = mWindows->open(mDesktop);
    FolderWindow* closed = mWindows->open(closing);
    std::map<const FolderWindow*, int> listings;
    // Counts a listing as one reset of the window's model. A window gets an entry in the map at
    // its first reset, so a window without an entry was not listed.
    for (const FolderWindow* shown : {window, other, untouched})
        QObject::connect(shown->itemList()->model(), &QAbstractItemModel::modelReset,
                         [&listings, shown] { ++listings[shown]; });
    auto note = [](const std::string& path) {
        NSWorkspace::sharedWorkspace()->noteFileSystemChanged(QString::fromStdString(path));
    };

    std::vector<std::string> expected = {"Notes.txt"};
    for (int item = 0; item < 300; ++item) {
        char name[32];
        // Three digits with leading zeros make the order by name the same as the order of
        // creation, so expected can be built in the loop without sorting.
        std::snprintf(name, sizeof name, "Pasted %03d", item);
        expected.emplace_back(name);
        mScratch.write(std::string("Window/") + name, "");
        // Three requests for each of 300 items make 900 for this one window, all waiting for the
        // same turn.
        for (const std::string& path : {mFolder, mFolder + "/", mFolder + "/" + name})
            note(path);
    }
    // Completes the list in name order: Notes.txt, Pasted 000 to Pasted 299, Pictures, Report.txt.
    expected.insert(expected.end(), {"Pictures", "Report.txt"});
    mScratch.write("Window/Pictures/second", "");
    note(mFolder + "/Pictures/second");
    note(closing);
    // Closed while its request is still waiting, so the coming turn meets a request for a folder
    // that no longer has a window.
    closed->close();
    EXPECT_TRUE(listings.empty()) << "listed before the turn ended";

    QCoreApplication::processEvents();
    // The comparison covers the whole map, so it also fails if the desktop's window was listed
    // without having been asked to.
    EXPECT_EQ(listings, (std::map<const FolderWindow*, int>{{window, 1}, {other, 1}}));
    EXPECT_EQ(listedNames(window), expected);
    EXPECT_EQ(listedNames(other), (std::vector<std::string>{"photo", "second"}));

    // The next turn's request is a listing of its own.
    note(mFolder);
    QCoreApplication::processEvents();
    EXPECT_EQ(listings[window], 2);
}

TEST_F(FinderWindowTest, TheFrontWindowIsWindowOneAndItsFolderTheInsertionLocation) {
    std::string pictures = canonical(mScratch.path("Window/Pictures"));
    // With no window open the insertion location falls back to the desktop folder.
    EXPECT_EQ(askForPath(kInsertionLocation), mDesktop);

    FolderWindow* back = mWindows->open(mFolder);
    FolderWindow* front = mWindows->open(pictures);
    EXPECT_EQ(askForPath(kWindowTarget), pictures);
    EXPECT_EQ(askForPath(kInsertionLocation), pictures);

    // Until now the window opened last was in front. Raising the older one has to change the
    // answer without opening or closing anything.
    mWindows->bringToFront(back);
    EXPECT_EQ(askForPath(kWindowTarget), mFolder);

    // The front window goes, and the one behind it becomes window 1.
    back->close();
    EXPECT_EQ(askForPath(kWindowTarget), pictures);
    front->close();
    EXPECT_EQ(askForPath(kInsertionLocation), mDesktop);
}

TEST_F(FinderWindowTest, CommentFieldShowsAndStoresTheSelectedItemsComment) {
    std::string report = mFolder + "/Report.txt";
    // Stored before the window opens, so that its first listing already finds the comment.
    ASSERT_EQ(writeItemComment(report, "first draft"), noErr);
    FolderWindow* window = mWindows->open(mFolder);
    CommentEditor* editor = window->commentEditor();

    // Two items have no single comment to show, so the field is disabled until exactly one is
    // selected.
    window->selectNames({"Report.txt", "Notes.txt"});
    EXPECT_FALSE(editor->field()->isEnabled());
    window->selectNames({"Report.txt"});
    ASSERT_TRUE(editor->field()->isEnabled());
    EXPECT_EQ(editor->field()->text(), "first draft");

    editor->field()->setText(QString::fromUtf8("final, r\xC3\xA9vis\xC3\xA9"));
    // Setting the text from code does not send this signal, so the end of typing is signalled by
    // hand. It is what makes the editor store the comment.
    Q_EMIT editor->field()->editingFinished();
    std::string stored;
    ASSERT_EQ(readItemComment(report, &stored), noErr);
    EXPECT_EQ(stored, "final, r\xC3\xA9vis\xC3\xA9");
    const QAbstractItemModel* model = window->itemList()->model();
    // Row 2 is Report.txt. Storing has to bring the shown column up to date as well, without
    // losing the selection.
    EXPECT_EQ(model->index(2, FolderModel::CommentColumn).data().toString().toStdString(), stored);
    EXPECT_EQ(window->selectedPaths(), (std::vector<std::string>{report}));

    // An item that went away meanwhile keeps nothing and says so.
    std::filesystem::remove(report);
    // The window has not been told of the removal, so the editor still holds the old item. The
    // failed write must not create a file at that path again.
    editor->field()->setText("lost");
    Q_EMIT editor->field()->editingFinished();
    EXPECT_FALSE(editor->problem().isEmpty());
    EXPECT_FALSE(std::filesystem::exists(report));
}

TEST_F(FinderWindowTest, DoubleClickingAFolderOpensItsWindowInFront) {
    FolderWindow* window = mWindows->open(mFolder);
    const QAbstractItemModel* model = window->itemList()->model();
    // Sending the view's signal directly needs no mouse position; row 2 is Report.txt.
    Q_EMIT window->itemList()->doubleClicked(model->index(2, 0)); // a document: nothing opens
    EXPECT_EQ(mWindows->windows().size(), 1u);

    // Row 1 is Pictures. The windows are kept front first, so the new one is expected at the start
    // of the list.
    Q_EMIT window->itemList()->doubleClicked(model->index(1, 0));
    ASSERT_EQ(mWindows->windows().size(), 2u);
    EXPECT_EQ(mWindows->windows().front()->folder(), mFolder + "/Pictures");
    EXPECT_EQ(listedNames(mWindows->windows().front()), (std::vector<std::string>{"photo"}));
}
