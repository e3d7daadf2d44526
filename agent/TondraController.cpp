/*
 * Starts and ends the agent and answers the file manager during its operations. Construction binds
 * outlets and selectors, so that awakeFromNib can then subscribe to the messages by selector name.
 * While a paste runs, the callbacks pass paths and byte counts to mProgress and keep the first
 * error in mItemError. The termination flag set here is what makes a running paste stop.
 */
#include "TondraController.h"

#include "PartialLeftovers.h"
#include "TondraSettings.h"

#include "Cocoa/NSButton.h"
#include "Cocoa/NSDistributedNotificationCenter.h"
#include "Cocoa/NSImageView.h"
#include "Cocoa/NSLog.h"
#include "Cocoa/NSNotification.h"
#include "Cocoa/NSOpenPanel.h"
#include "Cocoa/NSPanel.h"
#include "Cocoa/NSTextField.h"
#include "Cocoa/NSTimer.h"
#include "Cocoa/NSUserDefaults.h"

TondraController::TondraController() {
    initialize();

    registerOutlet("mPanelIcon", mPanelIcon);
    registerOutlet("mWarnPanel", mWarnPanel);
    registerOutlet("mMessageField", mMessageField);

    registerSelector("applicationWillTerminate:", &TondraController::applicationWillTerminate);
    // The same table drives the subscription in awakeFromNib, so each observed selector has its
    // handler bound first.
    for (const TondraAgentMessage& message : kTondraAgentMessages)
        registerSelector(message.selector, message.handler);
    registerSelector("quitTimerFired:", &TondraController::quitTimerFired);
    registerSelector("prepareProgressWindow:", &TondraController::prepareProgressWindow);
    registerSelector("dismissWarning:", &TondraController::dismissWarning);
    registerSelector("openPanelDidEnd:returnCode:contextInfo:", &TondraController::openPanelDidEnd);
}

void TondraController::initialize() {
    static const bool registered = [] {
        // The registration domain is only a fallback: a value the user has set wins over these.
        NSUserDefaults::standardUserDefaults()->registerDefaults({
            {kTondraAgentLifeSpanKey, 5},
            {kTondraShowSubmenuKey, 1},
            {kTondraProgressDelayKey, 1.0},
        });
        return true;
    }();
    (void)registered;
}

void TondraController::awakeFromNib() {
    NSDistributedNotificationCenter* center = NSDistributedNotificationCenter::defaultCenter();
    if (center) {
        for (const TondraAgentMessage& message : kTondraAgentMessages)
            center->addObserver(this, message.selector, message.name, std::nullopt);
    } else {
        NSLog("Unable to observe the agent messages: no session bus.");
    }
    if (mPanelIcon)
        mPanelIcon->setImage(alertIcon());
    // An earlier agent killed midway may have left partial items where it was pasting. Messages
    // that arrive meanwhile wait: they are observed already.
    PartialLeftovers::sweepRecordedFolders(cutFilesCacheLocation());
    // Started after the sweep, so that the time spent sweeping does not count as idle time.
    startQuitTimer();
    // On the run loop, not now: a message already waiting is handled first or right after, and
    // a message arriving during the preparation waits only that long.
    NSTimer::scheduledTimerWithTimeInterval(0, this, "prepareProgressWindow:", {}, NO);
}

void TondraController::prepareProgressWindow(NSTimer*) {
    mProgressWindow->prepare();
}

void TondraController::applicationWillTerminate(NSNotification*) {
    mTerminating = YES;
    if (NSDistributedNotificationCenter* center = NSDistributedNotificationCenter::defaultCenter())
        center->removeObserver(this);
}

BOOL TondraController::fileManagerShouldProceedAfterError(NSFileManager&,
                                                          const NSDictionary& errorInfo) {
    NSLog("File Manager Error: %@", errorInfo);
    // pasteItem clears this before each action, so the text kept belongs to the current item;
    // later errors do not replace it.
    if (!mItemError)
        mItemError = errorInfo.value(NSFileManagerErrorTextKey).toString();
    return NO;
}

void TondraController::fileManagerWillProcessPath(NSFileManager&, const NSString& path) {
    // Null outside pasteEachItem, whose local object it points to; forgetCutFiles also hands out
    // this handler, without any progress.
    if (mProgress)
        mProgress->willProcessPath(path);
}

BOOL TondraController::fileManagerShouldContinueAfterCopyingBytes(NSFileManager&,
                                                                  unsigned long long bytes) {
    if (!mProgress)
        return YES;
    mProgress->addCopiedBytes(bytes);
    // The flag is read after proceed(), so a termination that arrives during that call already
    // stops this copy.
    return mProgress->proceed() && !mTerminating;
}
