/*
 * Drives open panels without a user: the automation object supplies answers such as "choose",
 * "new-folder" and "cancel", and lists the panels shown. A panel is begun with a delegate, a
 * selector and a context pointer, and the call returns before anything is chosen. The result
 * reaches the delegate from the event loop, so each test spins the loop until the chooser has
 * counted an ending. Refused answers leave the panel open for the next one.
 */
#include "Cocoa/NSOpenPanel.h"
#include "Cocoa/NSApplication.h"

#include "AutomationDirectory.h"

#include <QDir>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

// Serves as a context by its address, which the tests compare. It has static storage, so the
// pointer stays valid however late a panel ends.
const QString kCopyTo = "com.zindor.TondraAgent.CopyTo";

class Chooser : public NSObject {
  public:
    Chooser() {
        registerSelector("openPanelDidEnd:returnCode:contextInfo:", &Chooser::openPanelDidEnd);
    }
    void openPanelDidEnd(NSOpenPanel* panel, NSInteger returnCode, void* contextInfo) {
        // Counts the calls, so that a panel that reports twice is noticed and not just
        // overwritten.
        ++endings;
        code = returnCode;
        context = contextInfo;
        // Copied out during the call, as the panel may be gone once it has ended.
        filenames = panel->filenames();
    }
    int endings = 0;
    NSInteger code = -1;
    void* context = nullptr;
    QStringList filenames;
};

// The chooser is passed as a bare pointer, so the caller's object has to be there until the panel
// has ended. The cast only removes const to fit the void pointer: nothing here writes through it.
void beginChoosingAFolder(Chooser& chooser) {
    std::shared_ptr<NSOpenPanel> panel = NSOpenPanel::openPanel();
    panel->setAllowsMultipleSelection(NO);
    panel->setCanChooseDirectories(YES);
    panel->setCanChooseFiles(NO);
    panel->setCanCreateDirectories(YES);
    panel->setPrompt("Choose");
    // The panel keeps itself alive while on screen; the caller need not hold it.
    panel->beginForDirectory({}, {}, {}, &chooser, "openPanelDidEnd:returnCode:contextInfo:",
                             const_cast<QString*>(&kCopyTo));
}

} // namespace

TEST(NSOpenPanel, ChosenFolderReachesTheDelegateWithTheContext) {
    NSApplication::sharedApplication();
    AutomationDirectory automation;
    QTemporaryDir scratch;
    QString folder = scratch.filePath("Destination folder");
    ASSERT_TRUE(QDir().mkpath(folder));

    Chooser chooser;
    beginChoosingAFolder(chooser);
    ASSERT_TRUE(automation.waitForShown(1));
    EXPECT_EQ(chooser.endings, 0); // modeless: nothing is decided yet

    // The settings made before the panel began have to appear in its description, along with the
    // fact that it is not modal.
    QJsonObject shown = automation.shown()[0];
    EXPECT_EQ(shown["kind"], "open-panel");
    EXPECT_EQ(shown["modal"], false);
    EXPECT_EQ(shown["allowsMultipleSelection"], false);
    EXPECT_EQ(shown["canChooseDirectories"], true);
    EXPECT_EQ(shown["canChooseFiles"], false);
    EXPECT_EQ(shown["canCreateDirectories"], true);
    EXPECT_EQ(shown["prompt"], "Choose");

    automation.answer("choose " + folder.toUtf8()); // written after the panel came up
    ASSERT_TRUE(runEventLoopUntil([&] { return chooser.endings == 1; }));
    EXPECT_EQ(chooser.code, NSOKButton);
    EXPECT_EQ(chooser.context, &kCopyTo);
    EXPECT_EQ(chooser.filenames, QStringList({folder}));
}

TEST(NSOpenPanel, CancelReportsCancelWithNoFilenames) {
    NSApplication::sharedApplication();
    AutomationDirectory automation;
    // This answer is waiting before the panel exists, unlike in the test above, and must still be
    // taken.
    automation.answer("cancel");
    Chooser chooser;
    beginChoosingAFolder(chooser);
    ASSERT_TRUE(runEventLoopUntil([&] { return chooser.endings == 1; }));
    EXPECT_EQ(chooser.code, NSCancelButton);
    EXPECT_TRUE(chooser.filenames.isEmpty());
}

TEST(NSOpenPanel, CancelFromTheProgramEndsThePanelOnScreenOnce) {
    NSApplication::sharedApplication();
    AutomationDirectory automation;
    Chooser chooser;
    std::shared_ptr<NSOpenPanel> panel = NSOpenPanel::openPanel();
    panel->cancel(nullptr); // not on screen yet: nothing to end
    panel->setCanChooseDirectories(YES);
    panel->beginForDirectory({}, {}, {}, &chooser, "openPanelDidEnd:returnCode:contextInfo:",
                             const_cast<QString*>(&kCopyTo));
    ASSERT_TRUE(automation.waitForShown(1));

    // Two cancels in a row may give only one ending. The last check keeps the loop running for a
    // while to catch a late second one.
    panel->cancel(nullptr);
    panel->cancel(nullptr);
    ASSERT_TRUE(runEventLoopUntil([&] { return chooser.endings == 1; }));
    EXPECT_EQ(chooser.code, NSCancelButton);
    EXPECT_EQ(chooser.context, &kCopyTo);
    EXPECT_FALSE(runEventLoopUntil([&] { return chooser.endings > 1; }, 200));
}

TEST(NSOpenPanel, FolderPanelRefusesAPlainFile) {
    NSApplication::sharedApplication();
    AutomationDirectory automation;
    QTemporaryDir scratch;
    QString file = scratch.filePath("plain.txt");
    // Opening for writing creates the file empty, and the temporary QFile closes it again at the
    // end of the statement.
    QFile(file).open(QIODevice::WriteOnly);
    // Answers are taken in order. The file and the missing path must both be refused for the
    // cancel to be reached: had either been accepted, the code would be NSOKButton.
    automation.answer("choose " + file.toUtf8());
    automation.answer("choose " + scratch.filePath("does not exist").toUtf8());
    automation.answer("cancel");

    Chooser chooser;
    beginChoosingAFolder(chooser);
    ASSERT_TRUE(runEventLoopUntil([&] { return chooser.endings == 1; }));
    EXPECT_EQ(chooser.code, NSCancelButton);
}

TEST(NSOpenPanel, FilePanelTakesOnlyFilesOfItsTypes) {
    NSApplication::sharedApplication();
    AutomationDirectory automation;
    QTemporaryDir scratch;
    QString text = scratch.filePath("notes.txt");
    QString image = scratch.filePath("picture.png");
    QFile(text).open(QIODevice::WriteOnly);
    QFile(image).open(QIODevice::WriteOnly);
    // The picture comes first and is refused, as only "txt" is allowed. The panel stays open and
    // the text file then ends it.
    automation.answer("choose " + image.toUtf8());
    automation.answer("choose " + text.toUtf8());

    Chooser chooser;
    std::shared_ptr<NSOpenPanel> panel = NSOpenPanel::openPanel();
    panel->beginForDirectory(scratch.path(), {}, {"txt"}, &chooser,
                             "openPanelDidEnd:returnCode:contextInfo:", nullptr);
    ASSERT_TRUE(runEventLoopUntil([&] { return chooser.endings == 1; }));
    EXPECT_EQ(chooser.code, NSOKButton);
    EXPECT_EQ(chooser.filenames, QStringList({text}));
}

TEST(NSOpenPanel, ANewFolderIsMadeInThePanelOnlyWhenItMayMakeFolders) {
    NSApplication::sharedApplication();
    for (bool mayCreate : {true, false}) {
        SCOPED_TRACE(mayCreate ? "may make folders" : "may not make folders");
        // Both objects are new on each pass, so a "Sorted" folder made by the first pass cannot be
        // found by the second.
        AutomationDirectory automation;
        QTemporaryDir scratch;
        QString made = scratch.filePath("Sorted");
        automation.answer("new-folder ../Elsewhere"); // not a plain name
        automation.answer("new-folder Sorted");
        // This answer depends on the one before it. If "Sorted" was made, it is chosen and the
        // panel ends with OK. If not, the path does not exist, the choice is refused and the
        // cancel ends the panel.
        automation.answer("choose " + made.toUtf8());
        automation.answer("cancel");

        Chooser chooser;
        std::shared_ptr<NSOpenPanel> panel = NSOpenPanel::openPanel();
        panel->setCanChooseDirectories(YES);
        panel->setCanChooseFiles(NO);
        panel->setCanCreateDirectories(mayCreate);
        panel->beginForDirectory(scratch.path(), {}, {}, &chooser,
                                 "openPanelDidEnd:returnCode:contextInfo:", nullptr);
        ASSERT_TRUE(runEventLoopUntil([&] { return chooser.endings == 1; }));

        EXPECT_EQ(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  mayCreate ? QStringList({"Sorted"}) : QStringList());
        EXPECT_EQ(chooser.code, mayCreate ? NSOKButton : NSCancelButton);
        EXPECT_EQ(chooser.filenames, mayCreate ? QStringList({made}) : QStringList());
    }
}
