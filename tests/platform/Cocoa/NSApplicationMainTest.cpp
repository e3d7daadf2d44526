/*
 * Runs an application from NSApplicationMain to its end and checks what happened from a global
 * record. Loading the main interface file creates the delegate and connects it; awakeFromNib then
 * starts a timer whose ask: method runs the warning panel modally. The automated button press
 * arrives in dismissWarning:, which stops the session with the button's tag, and ask: goes on to
 * terminate the application. A separate test covers interface files that cannot be loaded.
 */
#include "Cocoa/NSApplication.h"
#include "Cocoa/NSButton.h"
#include "Cocoa/NSClassRegistry.h"
#include "Cocoa/NSImageView.h"
#include "Cocoa/NSNib.h"
#include "Cocoa/NSNotification.h"
#include "Cocoa/NSPanel.h"
#include "Cocoa/NSTextField.h"
#include "Cocoa/NSTimer.h"

#include "AutomationDirectory.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

// What the delegate saw, kept beyond its life (the main interface file owns it).
struct Record {
    int awakenings = 0;
    bool outletsConnected = false;
    NSInteger modalResult = 0;
    // Neither button has this tag (they have 0 and 1), so it stays only if no button was pressed.
    NSInteger dismissedTag = -99;
    bool panelOffScreenAfterwards = false;
    bool delegateWasSet = false;
    bool terminated = false;
    QString terminationName;
};
Record gRecord;

class TestDelegate : public NSObject {
  public:
    // The interface file finds outlets and actions by these strings, so they must match the names
    // used there. The outlets are still null here and are filled in before awakeFromNib.
    TestDelegate() {
        registerOutlet("mWarnPanel", mWarnPanel);
        registerOutlet("mPanelIcon", mPanelIcon);
        registerOutlet("mMessageField", mMessageField);
        registerSelector("dismissWarning:", &TestDelegate::dismissWarning);
        registerSelector("ask:", &TestDelegate::ask);
        registerSelector("applicationWillTerminate:", &TestDelegate::applicationWillTerminate);
    }

    void awakeFromNib() override {
        ++gRecord.awakenings;
        gRecord.outletsConnected = mWarnPanel && mPanelIcon && mMessageField;
        gRecord.delegateWasSet = NSApp->delegate() == this;
        // The panel waits for a timer, so the modal session starts from the event loop and not in
        // the middle of loading the file.
        NSTimer::scheduledTimerWithTimeInterval(0.01, this, "ask:", {}, NO);
    }

    void ask(NSTimer*) {
        mMessageField->setStringValue("\"Report\" already exists. Replace it?");
        // Blocks until dismissWarning: stops the session; the lines below therefore see the panel
        // as that method left it.
        gRecord.modalResult = NSApp->runModalForWindow(mWarnPanel);
        gRecord.panelOffScreenAfterwards = !mWarnPanel->isVisible();
        NSApp->terminate(this);
    }

    void dismissWarning(NSButton* sender) {
        gRecord.dismissedTag = sender->tag();
        // Stopping a session does not hide its window, so the panel is taken off the screen here.
        // The code given right afterwards still becomes the result, though hiding alone would
        // abort the session.
        mWarnPanel->orderOut(this);
        NSApp->stopModalWithCode(sender->tag());
    }

    void applicationWillTerminate(NSNotification* notification) {
        gRecord.terminated = true;
        gRecord.terminationName = notification->name();
    }

    NSPanel* mWarnPanel = nullptr;
    NSImageView* mPanelIcon = nullptr;
    NSTextField* mMessageField = nullptr;
};

char gProgramName[] = "CocoaTests";
// By convention the argument list ends with a null pointer, which the count of 1 does not include.
char* gArguments[] = {gProgramName, nullptr};

} // namespace

TEST(NSApplicationMain, LoadsTheMainInterfaceFileConnectsItAndRunsUntilTerminate) {
    AutomationDirectory automation;
    automation.answer("press 1");
    // The class must be registered before the interface file is loaded, because the file refers to
    // it by name.
    NSRegisterClass<TestDelegate>("TestDelegate");
    gRecord = {};

    EXPECT_EQ(NSApplicationMain(1, gArguments), 0);

    EXPECT_EQ(gRecord.awakenings, 1);
    EXPECT_TRUE(gRecord.outletsConnected);
    EXPECT_TRUE(gRecord.delegateWasSet);
    EXPECT_EQ(gRecord.dismissedTag, 1);
    // The 1 in "press 1" is the tag of "Replace"; it passes through dismissWarning: and comes back
    // from runModalForWindow.
    EXPECT_EQ(gRecord.modalResult, 1);
    EXPECT_TRUE(gRecord.panelOffScreenAfterwards);
    EXPECT_TRUE(gRecord.terminated);
    EXPECT_EQ(gRecord.terminationName, NSApplicationWillTerminateNotification);
    EXPECT_EQ(NSApp->delegate(), nullptr); // the interface file's objects are gone

    QList<QJsonObject> shown = automation.shown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0]["kind"], "panel");
    EXPECT_EQ(shown[0]["name"], "mWarnPanel");
    EXPECT_EQ(shown[0]["title"], "Warning");
    EXPECT_EQ(shown[0]["modal"], true);
    EXPECT_TRUE(shown[0]["texts"].toArray().contains("\"Report\" already exists. Replace it?"));
    QJsonArray buttons = shown[0]["buttons"].toArray();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0].toObject()["title"], "Keep");
    EXPECT_EQ(buttons[0].toObject()["tag"], 0);
    EXPECT_EQ(buttons[1].toObject()["title"], "Replace");
    EXPECT_EQ(buttons[1].toObject()["tag"], 1);
}

TEST(NSNib, UnreadableInterfaceFilesAreReportedNotLoaded) {
    NSObject owner;
    // A missing file and a broken one both give null.
    EXPECT_EQ(NSNib::loadNibNamed("NoSuchFile", &owner), nullptr);
    EXPECT_EQ(NSNib::loadNibNamed("Broken", &owner), nullptr);
}
