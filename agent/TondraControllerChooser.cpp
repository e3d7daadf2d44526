// The destination chooser of Move To and Copy To: an open panel for one folder, whose completion
// pastes the clipboard's items there. The operation travels with the panel as its context: the
// address of the message name's one constant, compared by identity. One chooser at a time: the
// clipboard holds the items of the latest request only.
#include "TondraController.h"

#include "TondraNotifications.h"

#include "Cocoa/NSApplication.h"
#include "Cocoa/NSBundle.h"
#include "Cocoa/NSOpenPanel.h"

namespace {

// The operation a message name stands for: one of the two constants, or none.
const NSString* operationTag(const NSString& name) {
    if (name == kTondraCopyToNotification)
        return &kTondraCopyToNotification;
    if (name == kTondraMoveToNotification)
        return &kTondraMoveToNotification;
    return nullptr;
}

} // namespace

void TondraController::copyOrMoveFiles(const NSString& name) {
    // The clipboard now holds this request's items. A chooser left open for an earlier request
    // would act on them under its own operation, in the folder meant for the earlier items.
    if (std::shared_ptr<NSOpenPanel> earlier = mChooser.lock())
        earlier->cancel(this);
    // The panel keeps itself alive while it is on screen, until its completion has run.
    std::shared_ptr<NSOpenPanel> panel = NSOpenPanel::openPanel();
    mChooser = panel;
    panel->setAllowsMultipleSelection(NO);
    panel->setCanChooseDirectories(YES);
    panel->setCanChooseFiles(NO);
    panel->setCanCreateDirectories(YES);
    panel->setPrompt(
        NSBundle::mainBundle().localizedStringForKey(QStringLiteral("Choose"), {}, {}));
    const NSString* tag = operationTag(name);
    NSApp->activateIgnoringOtherApps(YES);
    panel->beginForDirectory({}, {}, {}, this,
                             "openPanelDidEnd:returnCode:contextInfo:", const_cast<NSString*>(tag));
}

void TondraController::openPanelDidEnd(NSOpenPanel* panel, NSInteger returnCode,
                                       void* contextInfo) {
    if (returnCode != NSOKButton || !panel || panel->filenames().isEmpty())
        return;
    NSString folder = panel->filenames().first();
    if (contextInfo == &kTondraCopyToNotification)
        copyPasteboardFilesToDirectory(folder);
    else if (contextInfo == &kTondraMoveToNotification)
        movePasteboardFilesToDirectory(folder);
}
