// The application object: the run loop of the whole program, its modal sessions, its delegate
// and its end. There is one, NSApp, made by sharedApplication (which also makes Qt's application
// object when there is none yet).
#pragma once

#include "Cocoa/NSObject.h"
#include "Cocoa/NSString.h"

#include <memory>
#include <vector>

class NSWindow;

inline constexpr NSInteger NSRunStoppedResponse = -1000;
inline constexpr NSInteger NSRunAbortedResponse = -1001;
inline constexpr NSInteger NSRunContinuesResponse = -1002;

inline const NSString NSApplicationWillTerminateNotification =
    QStringLiteral("NSApplicationWillTerminateNotification");

class NSApplication : public NSObject {
  public:
    static NSApplication* sharedApplication();
    ~NSApplication() override;

    // The delegate is not kept alive by the application. It may answer
    // "applicationWillTerminate:" (an NSNotification).
    NSObject* delegate() const { return mDelegate.get(); }
    void setDelegate(NSObject* delegate);

    // Runs the main event loop until terminate: ends it. SIGTERM, SIGINT and SIGHUP ask for
    // terminate: meanwhile, as the system's quit request does on the platform.
    void run();
    BOOL isRunning() const { return mRunning; }
    // Tells the delegate (applicationWillTerminate:), then ends every event loop, so that run
    // returns. Called outside run, it only makes the next run return at once.
    void terminate(NSObject* sender);

    // Brings the application's windows to the front.
    void activateIgnoringOtherApps(BOOL flag);

    // Shows the window and runs a modal session for it until stopModalWithCode, stopModal or
    // abortModal ends it; answers the code. Timers and other default-mode work wait meanwhile.
    // A window that is hidden while its session runs without having given a code, or that goes
    // away, ends the session with NSRunAbortedResponse. The window stays on screen afterwards.
    NSInteger runModalForWindow(NSWindow* window);
    // A modal session run piecewise by a caller busy with work of its own: begin shows the
    // window and enters the session; each runModalSession handles the events waiting then
    // (repaints, clicks, signals) without waiting for more, and answers NSRunContinuesResponse
    // until the session has been given a code as above; end leaves it, the window staying on
    // screen. Nothing when the window is nil or has no widget. Sessions of both kinds nest.
    struct ModalSession;
    ModalSession* beginModalSessionForWindow(NSWindow* window);
    NSInteger runModalSession(ModalSession* session);
    void endModalSession(ModalSession* session);
    // End the innermost modal session; nothing when none runs.
    void stopModalWithCode(NSInteger returnCode);
    void stopModal() { stopModalWithCode(NSRunStoppedResponse); }
    void abortModal() { stopModalWithCode(NSRunAbortedResponse); }
    // The window of the innermost modal session; nil when none runs.
    NSWindow* modalWindow() const;

    // Keeps an object (a window controller) alive while its window is on screen, and releases
    // it from the run loop once the window has left the screen.
    void keepWhileOnScreen(std::shared_ptr<NSObject> owner, NSWindow* window);
    // Releases every object kept that way, closing their windows (before the program ends).
    void releaseObjectsKeptOnScreen();

  private:
    struct KeptOwner;

    NSApplication();
    void releaseOwnersOffScreen();

    NSWeakReference mDelegate;
    bool mRunning = false;
    bool mTerminating = false;
    std::vector<ModalSession*> mModalSessions;
    std::vector<std::unique_ptr<KeptOwner>> mKeptOwners;
};

using NSModalSession = NSApplication::ModalSession*;

// The application object (sharedApplication), nil before it is made.
extern NSApplication* NSApp;

// Starts an application from its bundle: makes the application object, loads the main
// interface file (Info.plist key NSMainNibFile, "MainMenu" by default, as
// Contents/Resources/<name>.ui), makes the delegate object it names in its root widget's
// NSDelegateClass property (a class registered with NSRegisterClass), connects the delegate's
// outlets and the actions of its controls, sends awakeFromNib, makes the object the
// application's delegate and runs. Answers the exit status: 0 after terminate:, 1 when the
// interface file could not be loaded or there is no display (said in the log).
int NSApplicationMain(int argc, char** argv);
