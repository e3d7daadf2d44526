// The cut log: a record of the items of the current cut in the user's caches folder. Not built
// yet: its message only says so.
#include "TondraController.h"

#include "Cocoa/NSLog.h"
#include "Cocoa/NSNotification.h"

void TondraController::tondraLogCut(NSNotification*) {
    NSLog("The cut log is not available yet.");
}
