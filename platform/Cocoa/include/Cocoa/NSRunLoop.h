// The main thread's run loop, on Qt's event loop. It runs in the default mode, except while the
// application runs a modal session (an alert, a modal panel): then it runs in the modal-panel
// mode, and what was scheduled for the default mode (timers, deliveries queued with
// performInDefaultMode) waits until the session ends.
#pragma once

#include "Cocoa/NSString.h"

#include <functional>

inline const NSString NSDefaultRunLoopMode = QStringLiteral("kCFRunLoopDefaultMode");
inline const NSString NSModalPanelRunLoopMode = QStringLiteral("NSModalPanelRunLoopMode");

class NSRunLoop {
  public:
    static NSRunLoop& mainRunLoop();
    // There is one thread with a run loop: the main one.
    static NSRunLoop& currentRunLoop() { return mainRunLoop(); }

    NSString currentMode() const;

    // Runs the work now when the loop is in the default mode; otherwise from the event loop as
    // soon as it is back in the default mode, in the order the works were queued.
    void performInDefaultMode(std::function<void()> work);

  private:
    NSRunLoop() = default;
};
