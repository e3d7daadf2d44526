/*
 * Runs NSTimers on Qt's timers: the Qt id is stored in the NSTimer and keys the hash that keeps it
 * alive, so that a timer event can find what to fire.
 */
#include "RunLoopTimers.h"

#include "Cocoa/NSTimer.h"

#include <QTimerEvent>

RunLoopTimers& RunLoopTimers::shared() {
    static RunLoopTimers* timers = new RunLoopTimers;
    return *timers;
}

void RunLoopTimers::schedule(const std::shared_ptr<NSTimer>& timer, int milliseconds) {
    int id = startTimer(milliseconds, Qt::PreciseTimer);
    if (id == 0)
        return;
    timer->mQtTimerId = id;
    mTimers.insert(id, timer);
}

void RunLoopTimers::unschedule(NSTimer& timer) {
    if (timer.mQtTimerId == 0)
        return;
    killTimer(timer.mQtTimerId);
    mTimers.remove(timer.mQtTimerId);
    timer.mQtTimerId = 0;
}

void RunLoopTimers::timerEvent(QTimerEvent* event) {
    auto found = mTimers.constFind(event->timerId());
    if (found == mTimers.constEnd())
        return;
    // A copy, not a reference into the hash: fall() may unschedule the timer, which drops the
    // hash's entry.
    std::shared_ptr<NSTimer> timer = found.value();
    timer->fall();
}
