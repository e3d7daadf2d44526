/*
 * Loads the preferences window inside the test process and compares what its widgets show with
 * what the defaults and the domain's file hold. Some tests click cells directly in a window that
 * is not on screen; those that confirm or cancel show it, write answers for the automation hook
 * and run the event loop until it closes. Stored settings are read back from the file by Python,
 * so a value held only in memory does not pass for a saved one.
 */
#include "TDPrefWindowController.h"
#include "TondraController.h"

#include "PythonPlist.h"
#include "ScratchUser.h"
#include "qt/EventLoop.h"

#include "Cocoa/NSApplication.h"
#include "Cocoa/NSButton.h"
#include "Cocoa/NSMatrix.h"
#include "Cocoa/NSUserDefaults.h"
#include "Cocoa/NSWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGroupBox>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

// The expected texts for cut behaviours 0, 1 and 2 in English, which is also what a language
// without a table gets.
const QString kDescription0 = "Items you cut are not recorded.";
const QString kDescription1 =
    "The items of your latest cut are recorded. When you cut again, items of the previous cut "
    "that can no longer be found are added to the list of items to show (ShowFiles.plist in "
    "~/Library/Caches/Tondra).";
const QString kDescription2 =
    "The items of your latest cut are recorded. When you cut again, items of the previous cut "
    "that can no longer be found are added to the list of items for the Trash (TrashFiles.plist "
    "in ~/Library/Caches/Tondra).";

// What the window shows.
struct Shown {
    bool showSubmenu;
    NSInteger cutBehavior;
    QString description;
    bool operator==(const Shown&) const = default;
};

// GoogleTest prints a failed comparison through this operator; without it the message would show
// raw bytes.
std::ostream& operator<<(std::ostream& out, const Shown& shown) {
    return out << "{" << shown.showSubmenu << ", " << shown.cutBehavior << ", \""
               << shown.description.toStdString() << "\"}";
}

class PrefsWindowTest : public testing::Test {
  protected:
    void SetUp() override {
        // Qt allows no widget before the application object exists, so this precedes every window.
        NSApplication::sharedApplication();
        // As the agent registers them at start.
        defaults()->registerDefaults({{"AgentLifeSpan", 5}, {"ShowSubmenu", 1}});
    }

    static NSUserDefaults* defaults() { return NSUserDefaults::standardUserDefaults(); }

    static void store(const QVariantMap& values) {
        // Dereferencing a QMap iterator gives the value; the key comes from key().
        for (auto value = values.begin(); value != values.end(); ++value)
            defaults()->setObject(*value, value.key());
        // Writes the values through to the file, where storedDomain can see them from its other
        // process.
        defaults()->synchronize();
    }

    static std::shared_ptr<TDPrefWindowController> makeController() {
        return std::make_shared<TDPrefWindowController>("Prefs");
    }

    static QWidget* widget(TDPrefWindowController& controller) {
        NSWindow* window = controller.window();
        return window ? window->widget() : nullptr;
    }

    // The window must have loaded: callers first assert that widget() is not null, since the
    // window and its children are used unchecked here.
    static Shown shown(TDPrefWindowController& controller) {
        QWidget* window = widget(controller);
        NSMatrix* matrix = NSMatrix::wrap(window->findChild<QGroupBox*>("mMatrixCutBehavior"));
        return {window->findChild<QCheckBox*>("mSwitchSubmenu")->isChecked(), matrix->selectedTag(),
                window->findChild<QLabel*>("mFieldCutDescription")->text()};
    }

    // The domain's file as another process reads it.
    QJsonObject storedDomain() const {
        std::optional<QJsonValue> stored = ReadPlistWithPython(
            user.home() / "Library/Preferences/com.zindor.TondraAgentTests.plist");
        // A missing or unreadable file becomes an empty object, in which no key equals 0, so an
        // absent setting cannot pass for a stored zero.
        return stored ? stored->toObject() : QJsonObject();
    }

    // Shows the window as the Configure handler does and works it through the automation
    // hook with the answers, until it has left the screen.
    void answerShownWindow(const QList<QByteArray>& answers) {
        // Each call has its own folder, so a second call in the same test starts without the first
        // one's answers.
        QTemporaryDir automation;
        setenv("TONDRA_AUTOMATION_DIR", automation.path().toUtf8().constData(), 1);
        auto controller = makeController();
        controller->showWindow(nullptr);
        QFile file(automation.path() + "/answers");
        ASSERT_TRUE(file.open(QIODevice::Append));
        for (const QByteArray& answer : answers)
            file.write(answer + '\n');
        // Closing flushes the buffered answers to disk before the event loop starts.
        file.close();
        // The local controller is still held here, so its window can be asked about after it has
        // closed.
        EXPECT_TRUE(runEventLoopUntil([&] { return !controller->window()->isVisible(); }));
        unsetenv("TONDRA_AUTOMATION_DIR");
    }

    // Built anew for each test before SetUp runs, so settings stored by one test are not seen by
    // the next.
    ScratchUser user;
};

TEST_F(PrefsWindowTest, ShowsTheStoredSettingsWhenItLoads) {
    // With nothing stored, the check box follows the registered ShowSubmenu of 1; CutBehavior has
    // no registered default, and the window then shows 0.
    struct Case {
        const char* name;
        QVariantMap stored;
        Shown expected;
    } cases[] = {
        {"nothing stored", {}, {true, 0, kDescription0}},
        {"flat menu, show list",
         {{"ShowSubmenu", 0}, {"CutBehavior", 1}},
         {false, 1, kDescription1}},
        {"submenu, trash list", {{"ShowSubmenu", 1}, {"CutBehavior", 2}}, {true, 2, kDescription2}},
        {"any non-zero number turns the check box on",
         {{"ShowSubmenu", 7}},
         {true, 0, kDescription0}},
        // A value set by other means has no cell: the file's own choice stays selected, and
        // its description falls back to the key.
        {"unknown behaviour", {{"CutBehavior", 3}}, {true, 0, "CUT_3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new home for each case, inside the fixture's own. Otherwise the CutBehavior 2 of the
        // trash case would still be stored in the following one, which expects 0.
        ScratchUser fresh;
        store(c.stored);
        auto controller = makeController();
        ASSERT_NE(widget(*controller), nullptr);
        EXPECT_EQ(shown(*controller), c.expected);
        EXPECT_FALSE(controller->window()->isVisible()); // loading alone does not show it
    }
}

TEST_F(PrefsWindowTest, ChoosingACellShowsItsDescriptionAtOnceAndStoresNothing) {
    auto controller = makeController();
    ASSERT_NE(widget(*controller), nullptr);
    NSMatrix* matrix =
        NSMatrix::wrap(widget(*controller)->findChild<QGroupBox*>("mMatrixCutBehavior"));
    ASSERT_EQ(matrix->cells().size(), 3);
    const QString descriptions[] = {kDescription0, kDescription1, kDescription2};
    // The window loads with 0 selected, so starting at 2 makes each click a real change, the
    // return to 0 included. Ending at 2 leaves an unsaved choice for the checks below.
    for (NSInteger tag : {2, 1, 0, 2}) {
        SCOPED_TRACE(tag);
        // Cells are found by tag, so their order in the matrix does not matter.
        for (NSButton* cell : matrix->cells())
            if (cell->tag() == tag)
                cell->performClick(nullptr);
        EXPECT_EQ(shown(*controller).cutBehavior, tag);
        EXPECT_EQ(shown(*controller).description, descriptions[tag]);
    }
    NSButton::wrap(widget(*controller)->findChild<QCheckBox*>("mSwitchSubmenu"))
        ->performClick(nullptr);
    EXPECT_FALSE(shown(*controller).showSubmenu);

    // CutBehavior has no registered default, so an invalid value means it was not set. ShowSubmenu
    // would answer with its registered 1 in any case; clicking the box off must not have turned
    // that into 0.
    EXPECT_FALSE(defaults()->objectForKey("CutBehavior").isValid());
    EXPECT_EQ(defaults()->integerForKey("ShowSubmenu"), 1);
    EXPECT_FALSE(
        QFile::exists(QDir::homePath() + "/Library/Preferences/com.zindor.TondraAgentTests.plist"));
}

TEST_F(PrefsWindowTest, ConfirmingStoresBothSettingsAndWritesThemThrough) {
    // 9 differs from the registered 5, so finding it afterwards shows that the stored value itself
    // survived.
    store({{"AgentLifeSpan", 9}});
    // "check" with 0 clears the box, "select" picks the cell by its tag, and "press 1" confirms.
    answerShownWindow({"check mSwitchSubmenu 0", "select mMatrixCutBehavior 2", "press 1"});
    QJsonObject stored = storedDomain();
    EXPECT_EQ(stored["ShowSubmenu"], 0);
    EXPECT_EQ(stored["CutBehavior"], 2);
    EXPECT_EQ(stored["AgentLifeSpan"], 9); // never shown or changed by the window

    // Both keys again, changed or not.
    answerShownWindow({"select mMatrixCutBehavior 1", "press 1"});
    stored = storedDomain();
    // The second window loaded the stored 0 and wrote it back, rather than returning to the
    // registered 1.
    EXPECT_EQ(stored["ShowSubmenu"], 0);
    EXPECT_EQ(stored["CutBehavior"], 1);

    // A new controller has to load its settings afresh, so this shows the stored values and not
    // the state of an earlier window.
    auto reopened = makeController();
    ASSERT_NE(widget(*reopened), nullptr);
    EXPECT_EQ(shown(*reopened), (Shown{false, 1, kDescription1}));
}

TEST_F(PrefsWindowTest, ConfirmingUnchangedDefaultsStoresThem) {
    answerShownWindow({"press 1"});
    QJsonObject stored = storedDomain();
    EXPECT_EQ(stored["ShowSubmenu"], 1);
    EXPECT_EQ(stored["CutBehavior"], 0);
    EXPECT_FALSE(stored.contains("AgentLifeSpan")); // a registered default is never stored
}

TEST_F(PrefsWindowTest, CancellingAfterChangesStoresNothing) {
    // Both stored values differ from the ones chosen below, 1 against 0 and 1 against 2, so either
    // change getting through would show.
    store({{"ShowSubmenu", 1}, {"CutBehavior", 1}});
    QJsonObject before = storedDomain();
    answerShownWindow({"check mSwitchSubmenu 0", "select mMatrixCutBehavior 2", "cancel"});
    EXPECT_EQ(storedDomain(), before);
    // The file may be unchanged while the defaults in memory are not, so both are compared.
    EXPECT_EQ(defaults()->integerForKey("ShowSubmenu"), 1);
    EXPECT_EQ(defaults()->integerForKey("CutBehavior"), 1);

    auto reopened = makeController();
    ASSERT_NE(widget(*reopened), nullptr);
    EXPECT_EQ(shown(*reopened), (Shown{true, 1, kDescription1}));
}

TEST_F(PrefsWindowTest, DescriptionsSpeakTheUsersLanguage) {
    struct Case {
        const char* language;
        QString description;
    } cases[] = {
        {"fr_FR.UTF-8", "Les éléments que vous coupez ne sont pas enregistrés."},
        {"de_DE.UTF-8", "Ausgeschnittene Objekte werden nicht aufgezeichnet."},
        {"it_IT.UTF-8", kDescription0}, // no Italian table: the development region's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Set before the controller is made, because the description is already in place once the
        // window has loaded.
        setenv("LANGUAGE", c.language, 1);
        auto controller = makeController();
        ASSERT_NE(widget(*controller), nullptr);
        EXPECT_EQ(shown(*controller).description, c.description);
    }
    unsetenv("LANGUAGE");
}

TEST_F(PrefsWindowTest, EachConfigureMessageShowsANewWindow) {
    QTemporaryDir automation;
    setenv("TONDRA_AUTOMATION_DIR", automation.path().toUtf8().constData(), 1);
    auto controller = std::make_shared<TondraController>();
    controller->tondraConfigure(nullptr);
    controller->tondraConfigure(nullptr);

    // A QPointer turns null when its widget is destroyed, which the last wait relies on; plain
    // pointers would dangle.
    QList<QPointer<QWidget>> windows;
    EXPECT_TRUE(runEventLoopUntil([&] {
        // The condition runs repeatedly, so without clearing, one window seen in two passes would
        // count as two.
        windows.clear();
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->windowTitle() == "Tondra Preferences" && window->isVisible())
                windows.append(window);
        // Both must be visible in the same pass, so a second message that merely reused the first
        // window would not do.
        return windows.size() == 2;
    }));
    QFile shown(automation.path() + "/shown.jsonl");
    ASSERT_TRUE(shown.open(QIODevice::ReadOnly));
    EXPECT_EQ(shown.readAll().count("\"title\":\"Tondra Preferences\""), 2);

    QFile answers(automation.path() + "/answers");
    ASSERT_TRUE(answers.open(QIODevice::Append));
    // One answer for each open window.
    answers.write("cancel\ncancel\n");
    answers.close();
    EXPECT_TRUE(runEventLoopUntil([&] {
        // Off screen, each goes with its controller.
        return std::none_of(windows.begin(), windows.end(),
                            [](const QPointer<QWidget>& window) { return window; });
    }));
    unsetenv("TONDRA_AUTOMATION_DIR");
}

} // namespace
