// The checks made before anything existing is replaced, and the warning panel that asks.
// Not built yet: the panel is never run, and it has no icon.
#include "TondraController.h"

#include "Cocoa/NSButton.h"
#include "Cocoa/NSImage.h"
#include "Cocoa/NSLog.h"

void TondraController::dismissWarning(NSButton*) {
    NSLog("The warning panel is not available yet.");
}

std::shared_ptr<NSImage> TondraController::alertIcon() {
    return nullptr;
}
