// The preferences window: whether the plug-in's commands sit in a submenu, and what the cut log
// does with cut items. It shows the stored settings when it loads and stores them only when the
// user confirms.
#pragma once

#include "Cocoa/NSWindowController.h"

class NSButton;
class NSMatrix;
class NSTextField;

class TDPrefWindowController : public NSWindowController {
  public:
    // initWithWindowNibName:, "Prefs" for the agent's window.
    explicit TDPrefWindowController(const NSString& windowNibName);

    // Action of the buttons that end the dialog: a non-zero tag stores both settings and writes
    // them through to disk; tag 0 stores nothing. Either way the window is hidden.
    void doDismiss(NSButton* sender);
    // Action of the matrix: shows the description of the behaviour now selected.
    void doSelectCutMode(NSObject* sender);

  protected:
    void windowDidLoad() override;

  private:
    void showDescriptionOfCutBehavior(NSInteger behavior);

    NSButton* mSwitchSubmenu = nullptr;
    NSTextField* mFieldCutDescription = nullptr;
    NSMatrix* mMatrixCutBehavior = nullptr;
};
