// The destination chooser of Move To and Copy To: an open panel for one folder, whose
// completion pastes the clipboard's items there. Not built yet: it only says so.
#include "TondraController.h"

#include "Cocoa/NSLog.h"
#include "Cocoa/NSOpenPanel.h"

void TondraController::copyOrMoveFiles(const NSString& name) {
    NSLog("Choosing a destination for %@ is not available yet.", name);
}

void TondraController::openPanelDidEnd(NSOpenPanel*, NSInteger, void*) {}
