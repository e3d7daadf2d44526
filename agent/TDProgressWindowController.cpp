/*
 * Shows an operation's progress in a modal session that the caller keeps alive by polling. begin()
 * fills in the texts and opens the session, show() replaces them, turn() handles events and tells
 * whether to go on, and end() closes session and window. While mSession is null, turn() answers
 * YES and end() does nothing, so callers need not track whether begin() succeeded.
 */
#include "TDProgressWindowController.h"

#include "LocalizedString.h"

#include "Cocoa/NSApplication.h"
#include "Cocoa/NSButton.h"
#include "Cocoa/NSProgressIndicator.h"
#include "Cocoa/NSTextField.h"
#include "Cocoa/NSWindow.h"

TDProgressWindowController::TDProgressWindowController()
    : NSWindowController(QStringLiteral("Progress")) {
    registerOutlet("mProgressOperation", mProgressOperation);
    registerOutlet("mProgressItem", mProgressItem);
    registerOutlet("mProgressBar", mProgressBar);
    registerOutlet("mProgressFigures", mProgressFigures);
    registerOutlet("mProgressTimeLeft", mProgressTimeLeft);
    registerOutlet("mStopButton", mStopButton);
    registerSelector("stopOperation:", &TDProgressWindowController::stopOperation);
}

TDProgressWindowController::~TDProgressWindowController() {
    end();
}

void TDProgressWindowController::windowDidLoad() {
    if (mStopButton)
        mStopButton->setTitle(LocalizedString("PROGRESS_STOP"));
}

void TDProgressWindowController::prepare() {
    if (isWindowLoaded())
        return;
    if (NSWindow* progress = window())
        progress->layoutIfNeeded();
}

BOOL TDProgressWindowController::begin(const Texts& texts) {
    NSWindow* progress = window();
    // The bar and the Stop button are optional; without one of these four texts no session opens.
    if (!progress || !mProgressOperation || !mProgressItem || !mProgressFigures ||
        !mProgressTimeLeft)
        return NO;
    show(texts);
    progress->center();
    mSession = NSApp->beginModalSessionForWindow(progress);
    return mSession != nullptr;
}

void TDProgressWindowController::show(const Texts& texts) {
    if (!mProgressOperation)
        return;
    mProgressOperation->setStringValue(texts.operation);
    mProgressItem->setStringValue(texts.item);
    mProgressFigures->setStringValue(texts.figures);
    mProgressTimeLeft->setStringValue(texts.timeLeft);
    if (mProgressBar) {
        // A negative fraction means the extent is unknown; 0.25 fills a quarter of the bar, its
        // maximum being 1.
        mProgressBar->setIndeterminate(texts.fraction < 0);
        mProgressBar->setMaxValue(1);
        mProgressBar->setDoubleValue(texts.fraction);
    }
    // Draws now, since the caller's work holds the main thread between turns.
    if (mSession)
        window()->display();
}

BOOL TDProgressWindowController::turn() {
    if (!mSession)
        return YES;
    return NSApp->runModalSession(mSession) == NSRunContinuesResponse;
}

void TDProgressWindowController::end() {
    if (!mSession)
        return;
    NSApp->endModalSession(mSession);
    mSession = nullptr;
    close();
}

void TDProgressWindowController::stopOperation(NSButton* sender) {
    // The window stays up: this only makes turn() see a response other than NSRunContinuesResponse
    // and answer NO; closing is left to end().
    NSApp->stopModalWithCode(sender ? sender->tag() : NSRunStoppedResponse);
}
