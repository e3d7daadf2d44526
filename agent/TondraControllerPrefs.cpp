// The preferences window, opened by the Configure message. Not built yet: the message only says
// so.
#include "TondraController.h"

#include "Cocoa/NSLog.h"
#include "Cocoa/NSNotification.h"

void TondraController::tondraConfigure(NSNotification*) {
    NSLog("The preferences window is not available yet.");
}
