// The cut log's message: with a non-zero CutBehavior, the previous record is sorted out and the
// current cut recorded (CutLog.h). Neither stops nor restarts the quit timer.
#include "TondraController.h"

#include "CutLog.h"
#include "TondraSettings.h"

#include "Cocoa/NSUserDefaults.h"

void TondraController::tondraLogCut(NSNotification*) {
    NSInteger behavior =
        NSUserDefaults::standardUserDefaults()->integerForKey(kTondraCutBehaviorKey);
    if (behavior == 0)
        return;
    // A previous record whose lost entries found no place stays for the next message.
    if (!forgetCutFiles(behavior))
        return;
    CutLog::recordCut(cutFilesCacheLocation());
}

BOOL TondraController::forgetCutFiles(NSInteger behavior) {
    return CutLog::forgetCutFiles(behavior, cutFilesCacheLocation(), this);
}

NSString TondraController::cutFilesCacheLocation() {
    return CutLog::cutFilesCacheLocation();
}
