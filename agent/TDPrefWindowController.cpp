/*
 * Moves two settings between the user defaults and a window's controls. The controls themselves
 * hold the pending choice: windowDidLoad() fills them, doSelectCutMode() only changes the
 * description, and doDismiss() reads them back.
 */
#include "TDPrefWindowController.h"

#include "TondraSettings.h"

#include "Cocoa/NSBundle.h"
#include "Cocoa/NSButton.h"
#include "Cocoa/NSMatrix.h"
#include "Cocoa/NSTextField.h"
#include "Cocoa/NSUserDefaults.h"
#include "Cocoa/NSWindow.h"

TDPrefWindowController::TDPrefWindowController(const NSString& windowNibName)
    : NSWindowController(windowNibName) {
    registerOutlet("mSwitchSubmenu", mSwitchSubmenu);
    registerOutlet("mFieldCutDescription", mFieldCutDescription);
    registerOutlet("mMatrixCutBehavior", mMatrixCutBehavior);
    registerSelector("doDismiss:", &TDPrefWindowController::doDismiss);
    registerSelector("doSelectCutMode:", &TDPrefWindowController::doSelectCutMode);
}

void TDPrefWindowController::windowDidLoad() {
    NSUserDefaults* defaults = NSUserDefaults::standardUserDefaults();
    mSwitchSubmenu->setState(defaults->integerForKey(kTondraShowSubmenuKey));
    NSInteger behavior = defaults->integerForKey(kTondraCutBehaviorKey);
    window()->center();
    // A matrix cell's tag is its behaviour value, so the stored number selects the cell, and
    // selectedTag() later gives the number to store.
    mMatrixCutBehavior->selectCellWithTag(behavior);
    // Covers the initial selection; later ones reach the description through doSelectCutMode().
    showDescriptionOfCutBehavior(behavior);
}

void TDPrefWindowController::doSelectCutMode(NSObject*) {
    showDescriptionOfCutBehavior(mMatrixCutBehavior->selectedTag());
}

void TDPrefWindowController::doDismiss(NSButton* sender) {
    if (sender->tag() != 0) {
        NSInteger behavior = mMatrixCutBehavior->selectedTag();
        NSInteger showSubmenu = mSwitchSubmenu->state();
        NSUserDefaults* defaults = NSUserDefaults::standardUserDefaults();
        defaults->setInteger(showSubmenu, kTondraShowSubmenuKey);
        defaults->setInteger(behavior, kTondraCutBehaviorKey);
        // The plug-in reads the stored domain from the Finder's process.
        defaults->synchronize();
    }
    window()->orderOut(this);
}

void TDPrefWindowController::showDescriptionOfCutBehavior(NSInteger behavior) {
    // The value picks the localized text: 2 looks up CUT_2. A new behaviour therefore needs both a
    // cell with its tag and a string under such a key.
    NSString key = stringWithFormat("CUT_%d", behavior);
    mFieldCutDescription->setStringValue(NSBundle::mainBundle().localizedStringForKey(key, {}, {}));
}
