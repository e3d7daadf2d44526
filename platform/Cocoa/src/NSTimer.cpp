#include "Cocoa/NSTimer.h"

#include "Cocoa/NSRunLoop.h"
#include "RunLoopModes.h"
#include "RunLoopTimers.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The platform treats intervals of zero or less as a tenth of a millisecond; Qt counts whole
// milliseconds.
int millisecondsFor(NSTimeInterval seconds) {
    double milliseconds = std::ceil(std::max(seconds, 0.0001) * 1000.0);
    return int(std::min(milliseconds, double(INT_MAX)));
}

} // namespace

NSTimer::NSTimer(NSTimeInterval seconds, NSObject* target, const SEL& selector,
                 const QVariant& userInfo, BOOL repeats)
    : mInterval(seconds), mTarget(target ? target->weakReference() : NSWeakReference()),
      mSelector(selector), mUserInfo(userInfo), mRepeats(repeats) {}

NSTimer::~NSTimer() {
    RunLoopTimers::shared().unschedule(*this);
}

std::shared_ptr<NSTimer> NSTimer::scheduledTimerWithTimeInterval(NSTimeInterval seconds,
                                                                 NSObject* target,
                                                                 const SEL& selector,
                                                                 const QVariant& userInfo,
                                                                 BOOL repeats) {
    std::shared_ptr<NSTimer> timer(new NSTimer(seconds, target, selector, userInfo, repeats));
    RunLoopTimers::shared().schedule(timer, millisecondsFor(seconds));
    return timer;
}

void NSTimer::invalidate() {
    mValid = NO;
    RunLoopTimers::shared().unschedule(*this);
}

void NSTimer::fire() {
    if (!mValid)
        return;
    auto keepAlive = weak_from_this().lock();
    if (!mRepeats)
        invalidate();
    if (NSObject* target = mTarget.get())
        target->performSelector(mSelector, this);
}

// The Qt timer fell due. In a modal session the firing waits for the default mode; a repeating
// timer that falls due again meanwhile still fires only once.
void NSTimer::fall() {
    if (!RunLoopModes::inModalMode()) {
        fire();
        return;
    }
    if (mWaitingForDefaultMode)
        return;
    mWaitingForDefaultMode = true;
    std::weak_ptr<NSObject> weakSelf = weak_from_this();
    NSRunLoop::mainRunLoop().performInDefaultMode([weakSelf] {
        auto self = std::static_pointer_cast<NSTimer>(weakSelf.lock());
        if (!self)
            return;
        self->mWaitingForDefaultMode = false;
        self->fire();
    });
}
