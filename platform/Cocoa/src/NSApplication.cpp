/*
 * Runs the application on Qt's event loop and manages termination, modal sessions and the owners
 * of windows on screen. Open sessions form a stack in mModalSessions: stopModalWithCode reaches
 * the last one, while terminate ends them all and then leaves the main loop. A session is begun,
 * run and ended in that order, and runModalForWindow does all three. Hidden windows are reported
 * by HideWatcher and looked at again one turn of the event loop later, so a window that is back by
 * then counts as never hidden.
 */
#include "Cocoa/NSApplication.h"

#include "Cocoa/NSNotification.h"
#include "Cocoa/NSWindow.h"
#include "HideWatcher.h"
#include "RunLoopModes.h"
#include "TerminationSignals.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <optional>

NSApplication* NSApp = nullptr;

struct NSApplication::ModalSession {
    explicit ModalSession(NSWindow* window) : window(window), widget(window->widget()) {}

    NSWindow* window;
    // Turns null if the widget is deleted during the session, which is why endModalSession tests
    // it before restoring the modality.
    QPointer<QWidget> widget;
    QEventLoop loop;
    std::optional<NSInteger> response;
    Qt::WindowModality previousModality = Qt::NonModal;
    std::unique_ptr<HideWatcher> watcher;

    // The first code wins; a later one, such as from the window's destruction after a click, is
    // ignored. The code is stored as well as the loop left, because a session stepped by
    // runModalSession has no running loop.
    void end(NSInteger code) {
        if (response)
            return;
        response = code;
        loop.exit();
    }
};

struct NSApplication::KeptOwner {
    std::shared_ptr<NSObject> owner;
    QPointer<QWidget> window;
    std::unique_ptr<HideWatcher> watcher; // declared last: stops watching before the owner goes
};

NSApplication::NSApplication() = default;
NSApplication::~NSApplication() = default;

NSApplication* NSApplication::sharedApplication() {
    if (NSApp)
        return NSApp;
    if (!QCoreApplication::instance()) {
        // Started without NSApplicationMain (a test, a tool): Qt's application object lives as
        // long as the process.
        static int argc = 1;
        static char name[] = "Tondra";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    QApplication::setQuitOnLastWindowClosed(false);
    NSApp = new NSApplication;
    return NSApp;
}

void NSApplication::setDelegate(NSObject* delegate) {
    // Held weakly: the application does not keep its delegate alive.
    mDelegate = delegate ? delegate->weakReference() : NSWeakReference();
}

void NSApplication::run() {
    // A terminate that came before run, for example while the main nib was loading, had no main
    // loop to leave. It left mTerminating set instead, and run answers that by returning at once.
    if (mTerminating) {
        mTerminating = false;
        return;
    }
    TerminationSignals::install([] {
        if (NSApp)
            NSApp->terminate(nullptr);
    });
    mRunning = true;
    QCoreApplication::exec();
    mRunning = false;
    mTerminating = false;
}

void NSApplication::terminate(NSObject*) {
    if (mTerminating)
        return;
    // Set before the delegate is told, so that a terminate called from its handler returns at once
    // instead of notifying it again.
    mTerminating = true;
    if (NSObject* delegate = mDelegate.get()) {
        NSNotification notification(NSApplicationWillTerminateNotification,
                                    QVariant::fromValue<NSObject*>(this));
        delegate->performSelector("applicationWillTerminate:", &notification);
    }
    for (ModalSession* session : mModalSessions)
        session->end(NSRunAbortedResponse);
    if (mRunning)
        QCoreApplication::exit(0);
}

void NSApplication::activateIgnoringOtherApps(BOOL) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        window->raise();
        window->activateWindow();
    }
}

NSModalSession NSApplication::beginModalSessionForWindow(NSWindow* window) {
    if (!window || !window->widget())
        return nullptr;
    QWidget* widget = window->widget();
    auto* session = new ModalSession(window);
    mModalSessions.push_back(session);
    RunLoopModes::enterModalMode();

    session->previousModality = widget->windowModality();
    // Qt applies a new modality only when a window is next shown, so one already visible is left
    // as it is.
    if (!widget->isVisible())
        widget->setWindowModality(Qt::ApplicationModal);
    // The loop serves as the context object, so deleting the session also drops this connection
    // and the timer below.
    QObject::connect(widget, &QObject::destroyed, &session->loop,
                     [session] { session->end(NSRunAbortedResponse); });
    // Ordering the window out and then giving the code is the usual way to end; only a window
    // that is still hidden once the event loop turns ends its session without a code.
    session->watcher = std::make_unique<HideWatcher>(widget, [session] {
        QTimer::singleShot(0, &session->loop, [session] {
            if (!session->widget || !session->widget->isVisible())
                session->end(NSRunAbortedResponse);
        });
    });
    window->makeKeyAndOrderFront(this);
    // terminate ends the sessions open at that moment. One begun while it is under way, say by the
    // delegate's handler, is given its response here so that it does not wait for the user.
    if (mTerminating)
        session->end(NSRunAbortedResponse);
    return session;
}

// One step of a session that the caller drives: it handles the pending events and returns
// NSRunContinuesResponse until a code is set. The caller still has to call endModalSession
// afterwards.
NSInteger NSApplication::runModalSession(NSModalSession session) {
    if (!session)
        return NSRunAbortedResponse;
    if (!session->response)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return session->response.value_or(NSRunContinuesResponse);
}

void NSApplication::endModalSession(NSModalSession session) {
    // The pointer is looked up before it is used, so null or a session that was already ended is
    // ignored, and leaveModalMode is called once for each session begun.
    auto found = std::find(mModalSessions.begin(), mModalSessions.end(), session);
    if (found == mModalSessions.end())
        return;
    mModalSessions.erase(found);
    RunLoopModes::leaveModalMode();
    if (session->widget)
        session->widget->setWindowModality(session->previousModality);
    delete session;
}

NSInteger NSApplication::runModalForWindow(NSWindow* window) {
    NSModalSession session = beginModalSessionForWindow(window);
    if (!session)
        return NSRunAbortedResponse;
    // The response may already be there, for example during termination. Leaving a loop that is
    // not yet running has no effect, so exec would then wait for an end that has already happened.
    if (!session->response)
        session->loop.exec();
    NSInteger response = session->response.value_or(NSRunAbortedResponse);
    endModalSession(session);
    return response;
}

void NSApplication::stopModalWithCode(NSInteger returnCode) {
    if (!mModalSessions.empty())
        mModalSessions.back()->end(returnCode);
}

NSWindow* NSApplication::modalWindow() const {
    return mModalSessions.empty() ? nullptr : mModalSessions.back()->window;
}

void NSApplication::keepWhileOnScreen(std::shared_ptr<NSObject> owner, NSWindow* window) {
    if (!owner || !window || !window->widget())
        return;
    // An owner is kept once; a second call with another window changes nothing, and the first
    // window goes on deciding how long it stays.
    for (const auto& kept : mKeptOwners)
        if (kept->owner == owner)
            return;
    auto kept = std::make_unique<KeptOwner>();
    kept->owner = std::move(owner);
    kept->window = window->widget();
    kept->watcher = std::make_unique<HideWatcher>(window->widget(), [this] {
        // Waiting a turn keeps the owner from being destroyed in the middle of its own window's
        // hide event.
        QTimer::singleShot(0, QCoreApplication::instance(), [this] { releaseOwnersOffScreen(); });
    });
    mKeptOwners.push_back(std::move(kept));
}

void NSApplication::releaseOwnersOffScreen() {
    // Entries are moved here and destroyed on return, after the loop. An owner's destructor that
    // calls back into the application then finds mKeptOwners complete and not in mid-iteration.
    std::vector<std::unique_ptr<KeptOwner>> released;
    for (auto it = mKeptOwners.begin(); it != mKeptOwners.end();) {
        if (!(*it)->window || !(*it)->window->isVisible()) {
            released.push_back(std::move(*it));
            it = mKeptOwners.erase(it);
        } else {
            ++it;
        }
    }
}

void NSApplication::releaseObjectsKeptOnScreen() {
    // The list is emptied before the first owner is destroyed, for the same reason as in
    // releaseOwnersOffScreen.
    std::vector<std::unique_ptr<KeptOwner>> released = std::move(mKeptOwners);
    mKeptOwners.clear();
}
