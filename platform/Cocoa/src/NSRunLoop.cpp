/*
 * Holds back work meant for the default mode while modal sessions are open. Sessions are counted,
 * so nested ones must all leave before a zero timer flushes the queue in order of arrival.
 */
#include "Cocoa/NSRunLoop.h"

#include "RunLoopModes.h"

#include <QCoreApplication>
#include <QList>
#include <QTimer>

namespace {

int gModalDepth = 0;
QList<std::function<void()>> gDeferredWork;
bool gFlushQueued = false;

void flushDeferredWork() {
    // Cleared first so that work run below can queue another flush.
    gFlushQueued = false;
    // The depth is checked each time because work may itself enter a modal session; the remainder
    // then waits until that is left.
    while (!gDeferredWork.isEmpty() && gModalDepth == 0)
        gDeferredWork.takeFirst()();
}

void queueFlush() {
    if (gFlushQueued || gDeferredWork.isEmpty() || !QCoreApplication::instance())
        return;
    gFlushQueued = true;
    QTimer::singleShot(0, QCoreApplication::instance(), flushDeferredWork);
}

} // namespace

NSRunLoop& NSRunLoop::mainRunLoop() {
    static NSRunLoop* loop = new NSRunLoop;
    return *loop;
}

NSString NSRunLoop::currentMode() const {
    return gModalDepth > 0 ? NSModalPanelRunLoopMode : NSDefaultRunLoopMode;
}

void NSRunLoop::performInDefaultMode(std::function<void()> work) {
    // With older work still queued, new work joins behind it to keep the order.
    if (gModalDepth == 0 && gDeferredWork.isEmpty()) {
        work();
        return;
    }
    gDeferredWork.append(std::move(work));
    if (gModalDepth == 0)
        queueFlush();
}

bool RunLoopModes::inModalMode() {
    return gModalDepth > 0;
}

void RunLoopModes::enterModalMode() {
    ++gModalDepth;
}

void RunLoopModes::leaveModalMode() {
    if (gModalDepth > 0 && --gModalDepth == 0)
        queueFlush();
}
