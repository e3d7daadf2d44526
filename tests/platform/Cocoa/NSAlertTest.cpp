/*
 * Runs modal alerts with no user present. Answers are queued in the automation directory before
 * runModal, which takes the next fitting one and returns the code of that button. The directory
 * also keeps a JSON description of each alert shown, which is compared with what the test put in.
 */
#include "Cocoa/NSAlert.h"
#include "Cocoa/NSApplication.h"
#include "Cocoa/NSWindow.h"

#include "AutomationDirectory.h"

#include <QJsonArray>

#include <gtest/gtest.h>

TEST(NSAlert, AnsweredThroughTheAutomationHookAndDescribed) {
    NSApplication::sharedApplication();
    AutomationDirectory automation;
    // Tags count from 1000 in the order the buttons are added: "Replace" has 1000 and "Cancel"
    // 1001, so this presses the second.
    automation.answer("press 1001");

    NSAlert alert;
    alert.addButtonWithTitle("Replace");
    alert.addButtonWithTitle("Cancel");
    alert.setMessageText("Replace the item?");
    alert.setInformativeText("<b>Desktop</b> cannot be replaced.");
    EXPECT_EQ(alert.runModal(), NSAlertSecondButtonReturn);
    EXPECT_FALSE(alert.window()->isVisible());

    QList<QJsonObject> shown = automation.shown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0]["kind"], "alert");
    EXPECT_EQ(shown[0]["modal"], true);
    EXPECT_EQ(shown[0]["messageText"], "Replace the item?");
    EXPECT_EQ(shown[0]["informativeText"], "<b>Desktop</b> cannot be replaced.");
    QJsonArray buttons = shown[0]["buttons"].toArray();
    ASSERT_EQ(buttons.size(), 2);
    QList<qlonglong> tags{buttons[0].toObject()["tag"].toInteger(),
                          buttons[1].toObject()["tag"].toInteger()};
    // Sorted so that the test does not depend on the order in which the buttons are described.
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(tags, QList<qlonglong>({1000, 1001}));
}

TEST(NSAlert, WithoutButtonsItOffersOK) {
    NSApplication::sharedApplication();
    AutomationDirectory automation;
    // No button is added below, so this title can only match the one the alert supplies itself.
    automation.answer("press-title OK");
    NSAlert alert;
    alert.setInformativeText("The folder Desktop cannot be replaced.");
    EXPECT_EQ(alert.runModal(), NSAlertFirstButtonReturn);
}

TEST(NSAlert, AnswersAreTakenOnceEachInOrderAndUnfitOnesAreSkipped) {
    NSApplication::sharedApplication();
    AutomationDirectory automation;
    automation.answer("# the first alert");
    automation.answer("press 1005"); // no such button: logged, consumed
    automation.answer("");
    automation.answer("press 1000");
    // The first alert passes over three lines and takes "press 1000"; this line is left for the
    // second alert, where it chooses the button titled "Cancel".
    automation.answer("cancel");

    NSAlert first;
    first.addButtonWithTitle("A");
    first.addButtonWithTitle("B");
    EXPECT_EQ(first.runModal(), NSAlertFirstButtonReturn);

    NSAlert second;
    second.addButtonWithTitle("Go");
    second.addButtonWithTitle("Cancel");
    EXPECT_EQ(second.runModal(), NSAlertSecondButtonReturn);

    QFile consumed(automation.path() + "/answers.consumed");
    ASSERT_TRUE(consumed.open(QIODevice::ReadOnly));
    // Comment and blank lines count as consumed too: four lines for the first alert and one for
    // the second.
    EXPECT_EQ(consumed.readAll().trimmed(), "5");
}
