// Copying, moving, securely moving and aliasing the private clipboard's items into a folder.
// Not built yet: each operation only says so.
#include "TondraController.h"

#include "Cocoa/NSLog.h"

void TondraController::copyPasteboardFilesToDirectory(const NSString& folder) {
    NSLog("Copying into %@ is not available yet.", folder);
}

void TondraController::movePasteboardFilesToDirectory(const NSString& folder) {
    NSLog("Moving into %@ is not available yet.", folder);
}

void TondraController::movePasteboardFilesSecurelyToDirectory(const NSString& folder) {
    NSLog("Moving securely into %@ is not available yet.", folder);
}

void TondraController::makeAliasesInDirectory(const NSString& folder) {
    NSLog("Making aliases in %@ is not available yet.", folder);
}
