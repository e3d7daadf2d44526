/*
 * Shows a modal dialog and blocks the caller until it is dismissed. The constructor ties the
 * outlets and the action to the names used in the interface file, runModal() fills the window and
 * waits, and dismissReport() ends that wait.
 */
#include "TDFailureReportController.h"

#include "Cocoa/NSApplication.h"
#include "Cocoa/NSButton.h"
#include "Cocoa/NSImageView.h"
#include "Cocoa/NSLog.h"
#include "Cocoa/NSTextField.h"
#include "Cocoa/NSWindow.h"

TDFailureReportController::TDFailureReportController()
    : NSWindowController(QStringLiteral("FailureReport")) {
    registerOutlet("mReportIcon", mReportIcon);
    registerOutlet("mReportHeading", mReportHeading);
    registerOutlet("mReportList", mReportList);
    registerSelector("dismissReport:", &TDFailureReportController::dismissReport);
}

void TDFailureReportController::runModal(const NSString& heading, const NSString& lines,
                                         std::shared_ptr<NSImage> icon) {
    NSWindow* report = window();
    // window() has to come first, because loading the interface file is what fills the outlets.
    // The icon view may be absent; the two text fields may not.
    if (!report || !mReportHeading || !mReportList) {
        NSLog("Unable to show the report of what could not be pasted: its window is missing.");
        return;
    }
    if (mReportIcon)
        mReportIcon->setImage(std::move(icon));
    mReportHeading->setStringValue(heading);
    mReportList->setStringValue(lines);
    report->center();
    NSApp->activateIgnoringOtherApps(YES);
    (void)NSApp->runModalForWindow(report);
    report->orderOut(this);
}

void TDFailureReportController::dismissReport(NSButton* sender) {
    if (NSWindow* report = window())
        report->orderOut(this);
    // Without a sender the code is 0; runModal() discards it either way.
    NSApp->stopModalWithCode(sender ? sender->tag() : 0);
}
