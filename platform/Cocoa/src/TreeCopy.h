// Copying an item, a folder with everything in it, as it is: links as links, special files as
// special files, with owners, permissions, extended attributes, times and sidecars.
#pragma once

#include "FileOperationObserver.h"

#include <string>

namespace FileOperations {

// An entry of an open folder, and the path that names it in reports.
struct Place {
    int folderFd;
    std::string name;
    std::string path;
};

// Copies `from` to `to`, which must not exist yet. Items inside a folder are announced to the
// observer (the caller announces `from` itself) and their sidecars copied with them. A failed
// item is removed again before the observer hears of it; when the observer abandons the copy,
// whatever was made of `to` so far stays for the caller to discard.
Outcome CopyTree(Observer& observer, const Place& from, const Place& to);

} // namespace FileOperations
