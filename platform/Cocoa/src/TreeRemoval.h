// Removing an item with everything in it, directly (not into a trash), never following a link.
#pragma once

#include "FileOperationObserver.h"

#include <string>

namespace FileOperations {

// Removes the entry `name` of the open folder `folderFd`; `path` names it in reports. Items
// inside a folder are announced to the observer when `announce` is set (their sidecars never
// are, and go with them); the entry itself is announced by the caller. A folder that keeps an
// item the observer chose to skip stays, without a second report.
Outcome RemoveTree(Observer& observer, int folderFd, const std::string& name,
                   const std::string& path, bool announce);

// Removes what it can of the entry, silently: the leftovers of an operation that failed.
void DiscardTree(int folderFd, const std::string& name);

} // namespace FileOperations
