// The progress window of an operation that takes a while (its own interface file, "Progress"):
// the operation and its destination, the item being worked on, a bar, the items and bytes done
// of the total, the time left, and a Stop button. It runs in a modal session that the operation
// turns itself between pieces of its work (NSApplication's beginModalSessionForWindow), so the
// window repaints and Stop is heard on the main thread while the operation goes on.
#pragma once

#include "Cocoa/NSApplication.h"
#include "Cocoa/NSWindowController.h"

class NSButton;
class NSProgressIndicator;
class NSTextField;

class TDProgressWindowController : public NSWindowController {
  public:
    TDProgressWindowController();
    ~TDProgressWindowController() override;

    // What the window shows. A fraction below 0 makes the bar indeterminate; empty texts show
    // nothing.
    struct Texts {
        NSString operation;
        NSString item;
        NSString figures;
        NSString timeLeft;
        double fraction = 0;
    };

    // Loads the window and lays it out off screen, so that its first appearance costs only the
    // showing. Nothing once the window was loaded.
    void prepare();
    // Shows the window and enters its session; NO when the window could not be loaded.
    BOOL begin(const Texts& texts);
    // Shows the texts now (the automation hook describes the window again).
    void show(const Texts& texts);
    // Handles the events waiting (repaints, clicks, signals); NO once Stop was clicked, the
    // window was closed, or the application is ending.
    BOOL turn();
    // Leaves the session and takes the window off screen.
    void end();

    // Action of the Stop button.
    void stopOperation(NSButton* sender);

  protected:
    void windowDidLoad() override;

  private:
    NSTextField* mProgressOperation = nullptr;
    NSTextField* mProgressItem = nullptr;
    NSProgressIndicator* mProgressBar = nullptr;
    NSTextField* mProgressFigures = nullptr;
    NSTextField* mProgressTimeLeft = nullptr;
    NSButton* mStopButton = nullptr;
    // The window's session while it is on screen.
    NSModalSession mSession = nullptr;
};
