// A control sends its action to its target when the user works it. The action and the target
// are set by the interface file (the widget's dynamic property `action`, aimed at the file's
// owner) or in code. The tag is the widget's dynamic property `tag`, an integer, 0 when absent.
#pragma once

#include "Cocoa/NSView.h"

class NSControl : public NSView {
  public:
    NSInteger tag() const;
    void setTag(NSInteger tag);

    const SEL& action() const { return mAction; }
    void setAction(const SEL& action) { mAction = action; }
    // Not kept alive by the control; a target that is gone reads as nil.
    NSObject* target() const { return mTarget.get(); }
    void setTarget(NSObject* target);

    // Sends the action with this control as the sender to the target, or, without a target, to
    // the application's delegate. NO when there is no action or nobody answered it.
    BOOL sendAction();

  protected:
    explicit NSControl(QWidget* widget) : NSView(widget) {}

  private:
    SEL mAction;
    NSWeakReference mTarget;
};
