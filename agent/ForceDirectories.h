// Making every missing folder along a path: the string class's ForceDirectories category.
#pragma once

#include "Cocoa/NSFileManager.h"
#include "Cocoa/NSString.h"

namespace ForceDirectories {

// forcePathIncludingLastComponent:, sent to a path. Makes each missing folder from the root
// down, the last component too when includingLastComponent is YES, with the attributes given
// (as the file manager takes them when it makes a folder), default permissions without.
// YES when the whole path (without its last component for NO) now exists as folders; NO when
// a component exists as something else or a folder cannot be made.
BOOL forcePathIncludingLastComponent(const NSString& path, BOOL includingLastComponent,
                                     const NSDictionary& attributes = {});

} // namespace ForceDirectories
