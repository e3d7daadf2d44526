/*
 * Drives NSTimer with a real event loop and counts how often it calls its target. TimerTarget
 * registers its method under a selector name; each test schedules a timer on that name, runs the
 * loop for far longer than the interval, then checks the count, the timer's validity or both.
 */
#include "Cocoa/NSTimer.h"

#include "qt/EventLoop.h"

#include <gtest/gtest.h>

namespace {

class TimerTarget : public NSObject {
  public:
    TimerTarget() { registerSelector("timerFired:", &TimerTarget::timerFired); }
    void timerFired(NSTimer* timer) {
        ++firings;
        lastTimer = timer;
        // A stopAfter of 0 means no limit. With 3, the third call invalidates the timer from
        // inside its own callback.
        if (stopAfter && firings >= stopAfter)
            timer->invalidate();
    }
    int firings = 0;
    int stopAfter = 0;
    NSTimer* lastTimer = nullptr;
};

} // namespace

TEST(NSTimer, OneShotTimerFiresOnceAndBecomesInvalid) {
    TimerTarget target;
    auto timer =
        NSTimer::scheduledTimerWithTimeInterval(0.02, &target, "timerFired:", QString("info"), NO);
    EXPECT_TRUE(timer->isValid());
    EXPECT_EQ(timer->userInfo().toString(), "info");
    runEventLoopFor(150);
    EXPECT_EQ(target.firings, 1);
    EXPECT_EQ(target.lastTimer, timer.get());
    EXPECT_FALSE(timer->isValid());
}

TEST(NSTimer, InvalidatedTimerNeverFires) {
    TimerTarget target;
    auto timer = NSTimer::scheduledTimerWithTimeInterval(0.02, &target, "timerFired:", {}, NO);
    timer->invalidate();
    EXPECT_FALSE(timer->isValid());
    runEventLoopFor(100);
    EXPECT_EQ(target.firings, 0);
}

TEST(NSTimer, RepeatingTimerFiresUntilInvalidated) {
    TimerTarget target;
    target.stopAfter = 3;
    auto timer = NSTimer::scheduledTimerWithTimeInterval(0.01, &target, "timerFired:", {}, YES);
    // At 10 ms apart there is room for about 30 firings, so a count of 3 shows that invalidating
    // stopped the timer.
    runEventLoopFor(300);
    EXPECT_EQ(target.firings, 3);
    EXPECT_FALSE(timer->isValid());
}

TEST(NSTimer, RunLoopKeepsAScheduledTimerThatNobodyElseHolds) {
    TimerTarget target;
    // The returned handle is dropped at the end of this statement, before the loop has run.
    NSTimer::scheduledTimerWithTimeInterval(0.01, &target, "timerFired:", {}, NO);
    runEventLoopFor(100);
    EXPECT_EQ(target.firings, 1);
}

TEST(NSTimer, TimerWhoseTargetIsGoneDoesNothing) {
    auto target = std::make_unique<TimerTarget>();
    auto timer = NSTimer::scheduledTimerWithTimeInterval(0.01, target.get(), "timerFired:", {}, NO);
    target.reset();
    runEventLoopFor(100); // would be a use after free under the sanitizer
    EXPECT_FALSE(timer->isValid());
}
