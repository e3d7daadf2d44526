/*
 * Loads the nib when the window is first asked for, then shows or hides that window. A failed load
 * is remembered and not tried again.
 */
#include "Cocoa/NSWindowController.h"

#include "Cocoa/NSApplication.h"
#include "Cocoa/NSNib.h"
#include "Cocoa/NSWindow.h"

NSWindowController::NSWindowController(const NSString& windowNibName)
    : mWindowNibName(windowNibName) {}

NSWindowController::~NSWindowController() = default;

NSWindow* NSWindowController::window() {
    if (mNib || mLoadFailed)
        return mWindow;
    NSApplication::sharedApplication();
    mNib = NSNib::loadNibNamed(mWindowNibName, this);
    if (!mNib) {
        mLoadFailed = true;
        return nullptr;
    }
    QWidget* root = mNib->rootWidget();
    // An inner widget named "window" is taken only if it is a real top-level window; otherwise the
    // nib's root is wrapped.
    auto* named = root->findChild<QWidget*>(QStringLiteral("window"));
    mWindow = NSWindow::wrap(named && named->isWindow() ? named : root);
    // Called once mNib and mWindow are set, so an override may call window() without starting a
    // second load.
    windowDidLoad();
    return mWindow;
}

void NSWindowController::showWindow(NSObject* sender) {
    NSWindow* shown = window();
    if (!shown)
        return;
    shown->makeKeyAndOrderFront(sender);
    if (auto self = weak_from_this().lock())
        NSApp->keepWhileOnScreen(std::move(self), shown);
}

void NSWindowController::close() {
    if (mWindow)
        mWindow->orderOut(this);
}
