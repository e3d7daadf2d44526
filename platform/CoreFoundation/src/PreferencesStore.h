// Where a user's preference domains live on disk, and how a process shares them.
#pragma once

#include "CoreFoundation/CFDictionary.h"

#include <optional>
#include <string>

namespace CF {

// ~/Library/Preferences/<domain>.plist, or nothing for a name that would leave that folder.
std::optional<std::string> preferencesFilePath(const std::string& domain);

CFMutableDictionaryRef lockedReadModifyWrite(const std::string& path,
                                             bool (*apply)(CFMutableDictionaryRef, void*),
                                             void* context);

// Reads the domain's file under the domain's lock, lets apply change the values, and writes them
// back atomically when apply says it changed something. A file that is not a dictionary
// property list is reported, kept beside as <file>.corrupt when it is about to be replaced, and
// read as empty. Returns the values now on disk (a new mutable dictionary), or null when the
// write failed.
template <typename Apply>
CFMutableDictionaryRef synchronizePreferencesFile(const std::string& path, Apply apply) {
    return lockedReadModifyWrite(
        path,
        [](CFMutableDictionaryRef values, void* context) {
            return (*static_cast<Apply*>(context))(values);
        },
        &apply);
}

} // namespace CF
