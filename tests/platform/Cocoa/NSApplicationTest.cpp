/*
 * Checks modal sessions, run loop modes and termination on a live event loop. Since run and
 * runModalForWindow block, each test first schedules a short Qt timer that acts from inside the
 * loop, then checks the value returned and the state left behind. The application object is shared
 * by the tests, so a test that sets a delegate takes it off again before that local object is
 * destroyed.
 */
#include "Cocoa/NSApplication.h"
#include "Cocoa/NSNotification.h"
#include "Cocoa/NSPanel.h"
#include "Cocoa/NSRunLoop.h"
#include "Cocoa/NSTimer.h"

#include "qt/EventLoop.h"

#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace {

class Counter : public NSObject {
  public:
    Counter() {
        registerSelector("count:", &Counter::count);
        registerSelector("applicationWillTerminate:", &Counter::applicationWillTerminate);
    }
    void count(NSTimer*) {
        ++firings;
        // Overwritten at each firing, so it tells the mode of the latest one.
        firedInModalMode = NSRunLoop::mainRunLoop().currentMode() == NSModalPanelRunLoopMode;
    }
    void applicationWillTerminate(NSNotification*) { ++terminations; }
    int firings = 0;
    bool firedInModalMode = false;
    int terminations = 0;
};

// The dialog is declared before the window because members are initialised in that order and the
// window wraps the dialog.
struct ModalDialog {
    ModalDialog() : dialog(std::make_unique<QDialog>()), window(NSPanel::wrap(dialog.get())) {}
    std::unique_ptr<QDialog> dialog;
    NSPanel* window;
};

} // namespace

TEST(NSApplication, ModalSessionAnswersTheCodeItWasStoppedWith) {
    NSApplication* application = NSApplication::sharedApplication();
    ModalDialog modal;
    ASSERT_NE(modal.window, nullptr);
    // Must be scheduled before the blocking call below; it fires while the session is running.
    QTimer::singleShot(20, [&] {
        EXPECT_EQ(application->modalWindow(), modal.window);
        EXPECT_EQ(NSRunLoop::mainRunLoop().currentMode(), NSModalPanelRunLoopMode);
        application->stopModalWithCode(42);
    });
    EXPECT_EQ(application->runModalForWindow(modal.window), 42);
    EXPECT_EQ(application->modalWindow(), nullptr);
    EXPECT_TRUE(modal.window->isVisible()); // leaving the screen is the caller's business
    EXPECT_EQ(NSRunLoop::mainRunLoop().currentMode(), NSDefaultRunLoopMode);
}

TEST(NSApplication, HidingTheWindowWithoutACodeAbortsTheSession) {
    NSApplication* application = NSApplication::sharedApplication();
    ModalDialog modal;
    QTimer::singleShot(20, [&] { modal.dialog->reject(); }); // Escape, the close box
    EXPECT_EQ(application->runModalForWindow(modal.window), NSRunAbortedResponse);

    ModalDialog gone;
    // Here the dialog is destroyed in the middle of its session, so its window pointer is not used
    // again after the call returns.
    QTimer::singleShot(20, [&] { gone.dialog.reset(); });
    EXPECT_EQ(application->runModalForWindow(gone.window), NSRunAbortedResponse);
}

TEST(NSApplication, NestedSessionsEndInnermostFirst) {
    NSApplication* application = NSApplication::sharedApplication();
    ModalDialog outer;
    ModalDialog inner;
    NSInteger innerResult = 0;
    // After 10 ms the inner session starts inside the outer one. Its own timer has to be set
    // first, and 10 ms later code 2 ends only the inner session; the outer window is then the
    // modal one again, until code 1 ends it.
    QTimer::singleShot(10, [&] {
        QTimer::singleShot(10, [&] { application->stopModalWithCode(2); });
        innerResult = application->runModalForWindow(inner.window);
        EXPECT_EQ(application->modalWindow(), outer.window);
        application->stopModalWithCode(1);
    });
    EXPECT_EQ(application->runModalForWindow(outer.window), 1);
    EXPECT_EQ(innerResult, 2);
}

TEST(NSApplication, DefaultModeTimersWaitForTheModalSessionToEnd) {
    NSApplication* application = NSApplication::sharedApplication();
    Counter counter;
    ModalDialog modal;
    // Due every 10 ms, this timer could fire about fifteen times during the 150 ms session, yet it
    // must not fire until the default mode is back.
    auto timer = NSTimer::scheduledTimerWithTimeInterval(0.01, &counter, "count:", {}, YES);
    QTimer::singleShot(150, [&] { application->stopModalWithCode(0); });
    application->runModalForWindow(modal.window);
    EXPECT_EQ(counter.firings, 0);
    runEventLoopFor(50);
    // Stops the repeating timer before its target, a local object, goes away.
    timer->invalidate();
    // How many firings fit into 50 ms depends on the machine, so only one is required.
    EXPECT_GE(counter.firings, 1);
    EXPECT_FALSE(counter.firedInModalMode);
}

TEST(NSApplication, TerminateTellsTheDelegateAndEndsRun) {
    NSApplication* application = NSApplication::sharedApplication();
    Counter delegate;
    application->setDelegate(&delegate);
    QTimer::singleShot(10, [&] { application->terminate(nullptr); });
    application->run();
    EXPECT_EQ(delegate.terminations, 1);
    EXPECT_FALSE(application->isRunning());
    application->setDelegate(nullptr);
}

TEST(NSApplication, TerminationSignalAsksForTerminate) {
    NSApplication* application = NSApplication::sharedApplication();
    Counter delegate;
    application->setDelegate(&delegate);
    // By default this signal would end the test process, so reaching the checks below shows that
    // it was turned into an ordinary terminate.
    QTimer::singleShot(10, [] { std::raise(SIGTERM); });
    application->run();
    EXPECT_EQ(delegate.terminations, 1);
    application->setDelegate(nullptr);
}

TEST(NSApplication, TerminateAbortsRunningModalSessions) {
    NSApplication* application = NSApplication::sharedApplication();
    ModalDialog modal;
    NSInteger result = 0;
    // Three levels are active when terminate is called: run, this callback and the modal session.
    // The session has to end first, with the aborted response, before run can return.
    QTimer::singleShot(10, [&] {
        QTimer::singleShot(10, [&] { application->terminate(nullptr); });
        result = application->runModalForWindow(modal.window);
    });
    application->run();
    EXPECT_EQ(result, NSRunAbortedResponse);
}
