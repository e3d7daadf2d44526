// Erasing an item so that its contents cannot be read back, with the system's secure-removal
// tool: the file manager's SecureDelete category.
#pragma once

#include "Cocoa/NSFileManager.h"

namespace SecureDelete {

// securelyRemoveFileAtPath:handler:. Locates "srm" anew with /usr/bin/which and runs it on the
// item, a folder with everything in it, then on the item's sidecar; waits until it is done.
// A symbolic link is removed itself, never what it points to. The handler is not used: the
// tool reports nothing back. Answers YES whatever happened; without the tool the item stays.
BOOL securelyRemoveFileAtPath(NSFileManager& manager, const NSString& path,
                              NSFileManagerHandler* handler);

} // namespace SecureDelete
