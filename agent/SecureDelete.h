// Erasing an item so that its contents cannot be read back, with the system's secure-removal
// tool: the file manager's SecureDelete category.
#pragma once

#include "Cocoa/NSFileManager.h"

#include <functional>

namespace SecureDelete {

// Asked again and again while the tool runs; NO stops it.
using KeepGoing = std::function<BOOL()>;

// securelyRemoveFileAtPath:handler:. Locates "srm" anew with /usr/bin/which and runs it on the
// item, a folder with everything in it, then on the item's sidecar, until it is done. A
// symbolic link is removed itself, never what it points to. The handler is not used: the tool
// reports nothing back. Answers YES whatever happened; without the tool the item stays.
//
// Not in Cocoa: while the tool runs, `keepGoing` is asked every few hundredths of a second (it
// may let a user interface live meanwhile); when it answers NO the tool is ended at once and
// this answers NO: the item is then partly erased, and its sidecar untouched.
BOOL securelyRemoveFileAtPath(NSFileManager& manager, const NSString& path,
                              NSFileManagerHandler* handler, const KeepGoing& keepGoing = {});

} // namespace SecureDelete
