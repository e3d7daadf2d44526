// The report at the end of an operation that could not do everything (PasteFailures.h): a
// dialog of its own interface file ("FailureReport") with the caution icon, a heading that
// names the operation and its destination, and one line per item. It is modal, like the
// agent's other dialogs: the next operation waits until the user has read it.
#pragma once

#include "Cocoa/NSWindowController.h"

class NSButton;
class NSImage;
class NSImageView;
class NSTextField;

class TDFailureReportController : public NSWindowController {
  public:
    TDFailureReportController();

    // Shows the report until the user dismisses it.
    void runModal(const NSString& heading, const NSString& lines, std::shared_ptr<NSImage> icon);
    // Action of its button.
    void dismissReport(NSButton* sender);

  private:
    NSImageView* mReportIcon = nullptr;
    NSTextField* mReportHeading = nullptr;
    NSTextField* mReportList = nullptr;
};
