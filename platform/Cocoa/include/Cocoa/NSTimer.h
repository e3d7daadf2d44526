// Timers on the main run loop. A scheduled timer is held by the run loop until it is
// invalidated, or, for a one-shot timer, until it has fired; the returned pointer is the
// caller's own reference. The timer sends its selector to the target with itself as the only
// argument ("quitTimerFired:"). It does not keep the target alive: a timer whose target is gone
// does nothing. Scheduled timers run in the default mode: one that falls due while a modal
// session runs fires once that session has ended.
#pragma once

#include "Cocoa/NSObject.h"

#include <QVariant>

#include <memory>

class NSTimer : public NSObject {
  public:
    static std::shared_ptr<NSTimer>
    scheduledTimerWithTimeInterval(NSTimeInterval seconds, NSObject* target, const SEL& selector,
                                   const QVariant& userInfo, BOOL repeats);
    ~NSTimer() override;

    // Removes the timer from the run loop; it never fires again.
    void invalidate();
    BOOL isValid() const { return mValid; }
    // Sends the selector now, without changing the schedule of a repeating timer; a one-shot
    // timer is invalid afterwards.
    void fire();

    NSTimeInterval timeInterval() const { return mInterval; }
    const QVariant& userInfo() const { return mUserInfo; }

  private:
    NSTimer(NSTimeInterval seconds, NSObject* target, const SEL& selector, const QVariant& userInfo,
            BOOL repeats);
    friend class RunLoopTimers;
    void fall();

    NSTimeInterval mInterval;
    NSWeakReference mTarget;
    SEL mSelector;
    QVariant mUserInfo;
    BOOL mRepeats;
    BOOL mValid = YES;
    bool mWaitingForDefaultMode = false;
    int mQtTimerId = 0;
};
