// Manages one window loaded from an interface file of the main bundle (<name>.ui in its
// resources), whose owner the controller is: the file's outlets and actions connect to the
// controller (a subclass registers them in its constructor), its root widget is the window
// unless an object is named "window". The file is loaded on first need; windowDidLoad follows.
//
// Make controllers with std::make_shared: while its window is on screen after showWindow, the
// application keeps the controller alive, so a caller may show a window and forget it.
#pragma once

#include "Cocoa/NSObject.h"
#include "Cocoa/NSString.h"

#include <memory>

class NSNib;
class NSWindow;

class NSWindowController : public NSObject {
  public:
    // initWithWindowNibName:
    explicit NSWindowController(const NSString& windowNibName);
    ~NSWindowController() override;

    const NSString& windowNibName() const { return mWindowNibName; }

    // Loads the file if that has not happened yet; nil when it cannot be loaded.
    NSWindow* window();
    BOOL isWindowLoaded() const { return mNib != nullptr; }

    // Shows the window in front and makes it key.
    void showWindow(NSObject* sender);
    // Takes the window off screen.
    void close();

  protected:
    // Called once the file is loaded and connected.
    virtual void windowDidLoad() {}

  private:
    NSString mWindowNibName;
    std::unique_ptr<NSNib> mNib;
    NSWindow* mWindow = nullptr;
    bool mLoadFailed = false;
};
