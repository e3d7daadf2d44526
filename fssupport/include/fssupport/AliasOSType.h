// The Finder's alias file type for a target item.
#pragma once

#include "CarbonCore/MacTypes.h"
#include "Cocoa/NSURL.h"

#include <optional>

// 'fapa' for an application bundle, 'adrp' for a single-file application, 0 for any other plain
// file (whose alias takes the target's own type and creator), 'fpka' for another package, 'hdsk'
// for a volume, 'fdrp' for a folder, for anything else and when there is no target or its kind
// can't be learnt.
OSType aliasOSTypeFor(const std::optional<NSURL>& target);
