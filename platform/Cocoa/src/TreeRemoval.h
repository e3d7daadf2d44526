// Removing an item with everything in it, directly (not into a trash), never following a link.
#pragma once

#include "FileOperationObserver.h"

#include <string>

namespace FileOperations {

struct RemovalOptions {
    // Announce each item inside a folder to the observer (sidecars never are; they go with
    // their item). The entry itself is announced by the caller.
    bool announce = false;
    // Give the owner write permission on each folder before emptying it: for trees that are
    // going anyway, a copy of ours or the source of a completed move.
    bool makeFoldersWritable = false;
};

// Removes the entry `name` of the open folder `folderFd`; `path` names it in reports. A folder
// that keeps an item the observer chose to skip stays, without a second report.
Outcome RemoveTree(Observer& observer, int folderFd, const std::string& name,
                   const std::string& path, RemovalOptions options);

// Removes what it can of the entry, silently: the leftovers of an operation that failed.
void DiscardTree(int folderFd, const std::string& name);

} // namespace FileOperations
