/*
 * Wraps Qt widgets as Cocoa controls and checks that calls on the wrapper show in the widget, and
 * that a click travels from button to target by selector name.
 */
#include "Cocoa/NSButton.h"
#include "Cocoa/NSTextField.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class Target : public NSObject {
  public:
    // The action string must match this name, colon included, for a click to get here.
    Target() { registerSelector("pressed:", &Target::pressed); }
    void pressed(NSButton* sender) { lastTag = sender->tag(); }
    // Starts at -1 so that a click that never arrived cannot pass for the button's tag of 3.
    NSInteger lastTag = -1;
};

} // namespace

TEST(NSControl, ClickSendsTheActionWithTheButtonAsSender) {
    QPushButton widget("Go");
    widget.setProperty("tag", 3);
    NSButton* button = NSButton::wrap(&widget);
    ASSERT_NE(button, nullptr);
    auto target = std::make_unique<Target>();
    button->setTarget(target.get());
    button->setAction("pressed:");
    button->performClick(nullptr);
    EXPECT_EQ(target->lastTag, 3);

    target.reset();
    button->performClick(nullptr); // a target that is gone is not messaged
    EXPECT_FALSE(button->sendAction());
}

TEST(NSControl, CheckBoxStateFollowsSetState) {
    QCheckBox widget("Submenu");
    NSButton* box = NSButton::wrap(&widget);
    box->setState(NSOnState);
    EXPECT_TRUE(widget.isChecked());
    box->setState(NSOffState);
    EXPECT_EQ(box->state(), NSOffState);
    // A value that is neither on nor off: -1 reads back as NSOnState.
    box->setState(-1);
    EXPECT_EQ(box->state(), NSOnState);
}

TEST(NSControl, TextFieldShowsFileNamesAsPlainText) {
    QLabel label;
    NSTextField* field = NSTextField::wrap(&label);
    ASSERT_NE(field, nullptr);
    field->setStringValue("<b>Report</b>.txt");
    EXPECT_EQ(field->stringValue(), "<b>Report</b>.txt");
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(NSButton::wrap(&label), nullptr);
}
