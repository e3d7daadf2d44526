/*
 * Loads a small preferences window from an interface file, works it in code and through an
 * automation hook, and checks what its controller saw. PrefsController registers its outlets and
 * selectors by name when constructed; asking for the window loads the file, connects the outlets
 * and calls windowDidLoad. The hook tests show the window, give commands through
 * AutomationDirectory and run the event loop until doDismiss has recorded its results in the
 * controller. Each test calls sharedApplication before it makes a controller.
 */
#include "Cocoa/NSWindowController.h"
#include "Cocoa/NSApplication.h"
#include "Cocoa/NSButton.h"
#include "Cocoa/NSMatrix.h"
#include "Cocoa/NSTextField.h"
#include "Cocoa/NSWindow.h"

#include "AutomationDirectory.h"

#include <QImage>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

class PrefsController : public NSWindowController {
  public:
    PrefsController() : NSWindowController("TestPrefs") {
        // The pointers are still null here; loading the interface file fills them in by these
        // names.
        registerOutlet("mSwitchSubmenu", mSwitchSubmenu);
        registerOutlet("mFieldCutDescription", mFieldCutDescription);
        registerOutlet("mMatrixCutBehavior", mMatrixCutBehavior);
        registerSelector("doDismiss:", &PrefsController::doDismiss);
        registerSelector("doSelectCutMode:", &PrefsController::doSelectCutMode);
    }

    void windowDidLoad() override {
        ++loads;
        // All three outlets must be connected by now, since the lines below use them at once.
        outletsConnectedOnLoad = mSwitchSubmenu && mFieldCutDescription && mMatrixCutBehavior;
        mSwitchSubmenu->setState(5); // any non-zero value turns a check box on
        window()->center();
        // Selecting in code does not call doSelectCutMode, so the description has to be set by
        // hand to match cell 1.
        mMatrixCutBehavior->selectCellWithTag(1);
        mFieldCutDescription->setStringValue("CUT_1");
    }

    // Runs when a cell is picked through the window. Each tag is recorded in order and mirrored in
    // the text field, so tag 2 shows CUT_2.
    void doSelectCutMode(NSMatrix* sender) {
        selections.push_back(sender->selectedTag());
        mFieldCutDescription->setStringValue(QString("CUT_%1").arg(sender->selectedTag()));
    }

    void doDismiss(NSButton* sender) {
        // The control values are copied here, before the window goes off screen, so the tests can
        // check what the dialog held when it was dismissed.
        dismissedWithTag = sender->tag();
        storedState = mSwitchSubmenu->state();
        storedTag = mMatrixCutBehavior->selectedTag();
        window()->orderOut(this);
    }

    NSButton* mSwitchSubmenu = nullptr;
    NSTextField* mFieldCutDescription = nullptr;
    NSMatrix* mMatrixCutBehavior = nullptr;

    int loads = 0;
    bool outletsConnectedOnLoad = false;
    std::vector<NSInteger> selections;
    // In these three fields -1 means that nothing is recorded yet. The hook tests wait for
    // dismissedWithTag to change, so 0 has to remain usable as a real tag or state.
    NSInteger dismissedWithTag = -1;
    NSInteger storedState = -1;
    NSInteger storedTag = -1;
};

} // namespace

TEST(NSWindowController, LoadsItsInterfaceFileConnectsItAndCallsWindowDidLoad) {
    NSApplication::sharedApplication();
    auto controller = std::make_shared<PrefsController>();
    EXPECT_FALSE(controller->isWindowLoaded());
    NSWindow* window = controller->window();
    ASSERT_NE(window, nullptr);
    // A second request returns the same window and does not load again, so loads stays at 1.
    EXPECT_EQ(controller->window(), window);
    EXPECT_EQ(controller->loads, 1);
    EXPECT_TRUE(controller->outletsConnectedOnLoad);
    EXPECT_EQ(window->title(), "Test Preferences");
    // The 5 set in windowDidLoad reads back as NSOnState.
    EXPECT_EQ(controller->mSwitchSubmenu->state(), NSOnState);
    EXPECT_EQ(controller->mMatrixCutBehavior->selectedTag(), 1);
    EXPECT_TRUE(controller->selections.empty()); // selecting in code sends no action
    // No cell has the tag 7, so the call reports failure.
    EXPECT_FALSE(controller->mMatrixCutBehavior->selectCellWithTag(7));
    EXPECT_EQ(controller->mMatrixCutBehavior->cells().size(), 3);
}

TEST(NSWindowController, ShownWindowIsWorkedThroughTheHookAndKeepsItsController) {
    NSApplication::sharedApplication();
    AutomationDirectory automation;
    // A weak pointer watches the controller without keeping it alive. The only strong pointer of
    // the test ends with the block below, so the later lock succeeds only if something else holds
    // the controller while its window is shown.
    std::weak_ptr<PrefsController> watched;
    {
        auto controller = std::make_shared<PrefsController>();
        watched = controller;
        controller->showWindow(nullptr);
    } // shown and forgotten, as the Configure handler does
    ASSERT_TRUE(automation.waitForShown(1));
    auto controller = watched.lock();
    ASSERT_NE(controller, nullptr);

    // The report has to reflect what windowDidLoad set up: the box checked, tag 1 selected and the
    // text CUT_1.
    QJsonObject shown = automation.shown()[0];
    EXPECT_EQ(shown["kind"], "window");
    EXPECT_EQ(shown["modal"], false);
    EXPECT_EQ(shown["title"], "Test Preferences");
    QJsonArray checkboxes = shown["checkboxes"].toArray();
    ASSERT_EQ(checkboxes.size(), 1);
    EXPECT_EQ(checkboxes[0].toObject()["name"], "mSwitchSubmenu");
    EXPECT_EQ(checkboxes[0].toObject()["state"], 1);
    QJsonArray matrices = shown["matrices"].toArray();
    ASSERT_EQ(matrices.size(), 1);
    EXPECT_EQ(matrices[0].toObject()["name"], "mMatrixCutBehavior");
    EXPECT_EQ(matrices[0].toObject()["selectedTag"], 1);
    EXPECT_EQ(matrices[0].toObject()["cells"].toArray().size(), 3);
    EXPECT_TRUE(shown["texts"].toArray().contains("CUT_1"));

    // The press has to come last, because doDismiss reads the check box and the matrix and then
    // takes the window off screen.
    automation.answer("check mSwitchSubmenu 0");
    automation.answer("select mMatrixCutBehavior 2");
    automation.answer("press 1");
    ASSERT_TRUE(runEventLoopUntil([&] { return controller->dismissedWithTag != -1; }));
    // Only the hook's choice is listed; the selection of cell 1 during loading left no entry.
    EXPECT_EQ(controller->selections, std::vector<NSInteger>({2}));
    EXPECT_EQ(controller->mFieldCutDescription->stringValue(), "CUT_2");
    EXPECT_EQ(controller->dismissedWithTag, 1);
    EXPECT_EQ(controller->storedState, NSOffState);
    EXPECT_EQ(controller->storedTag, 2);
    EXPECT_FALSE(controller->window()->isVisible());

    // Off screen, the application lets go of the controller.
    controller.reset();
    EXPECT_TRUE(runEventLoopUntil([&] { return watched.expired(); }));
}

TEST(NSWindowController, MissingInterfaceFileGivesNoWindow) {
    NSApplication::sharedApplication();
    auto controller = std::make_shared<NSWindowController>("NoSuchInterface");
    EXPECT_EQ(controller->window(), nullptr);
    // Showing a controller that has no window must simply do nothing.
    controller->showWindow(nullptr);
    EXPECT_FALSE(controller->isWindowLoaded());
}

TEST(NSWindowController, HookSavesAPictureOfTheShownWindow) {
    NSApplication::sharedApplication();
    AutomationDirectory automation;
    auto controller = std::make_shared<PrefsController>();
    controller->showWindow(nullptr);
    ASSERT_TRUE(automation.waitForShown(1));

    const QString picture = automation.path() + "/prefs.png";
    automation.answer("screenshot relative.png"); // does not fit: taken, nothing written
    automation.answer("screenshot " + picture.toUtf8());
    automation.answer("press 0");
    // The press was given after both screenshot commands, so once it has taken effect they have
    // been dealt with and the files can be checked.
    ASSERT_TRUE(runEventLoopUntil([&] { return controller->dismissedWithTag != -1; }));
    QImage image(picture);
    ASSERT_FALSE(image.isNull());
    // The picture is measured in device pixels: at a ratio of 2, a widget of 300 by 200 gives an
    // image of 600 by 400.
    EXPECT_EQ(image.size(), controller->window()->widget()->size() *
                                controller->window()->widget()->devicePixelRatio());
    EXPECT_FALSE(QFile::exists(automation.path() + "/relative.png"));
}
