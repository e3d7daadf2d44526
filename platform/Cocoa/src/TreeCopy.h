// Copying an item, a folder with everything in it, as it is: links as links, special files as
// special files, with owners, permissions, extended attributes, times and sidecars.
#pragma once

#include "FileOperationObserver.h"
#include "Support/ScopedFd.h"

#include <optional>
#include <string>
#include <sys/stat.h>

namespace FileOperations {

// An entry of an open folder, and the path that names it in reports.
struct Place {
    int folderFd;
    std::string name;
    std::string path;
};

// Copies `from` to `to`, which must not exist yet. Items inside a folder are announced to the
// observer (the caller announces `from` itself) and their sidecars copied with them. What a
// failed item left is removed before the observer hears of it, and when the observer abandons
// the copy, after a failure or by stopping it (shouldContinueAfterCopying), everything made of
// `to` is removed: nothing is left but a complete copy, or one without the items the observer
// chose to skip.
Outcome CopyTree(Observer& observer, const Place& from, const Place& to);
// The same, for a caller that has just looked at `from` (fstatat without following) and found
// `status`: `from` is not looked at again before it is copied as what it was found to be.
Outcome CopyTree(Observer& observer, const Place& from, const Place& to, const struct stat& status);

// Copies the regular file `from`, last seen with `permissions`, into a new file of `toFolder`
// that has no name yet (O_TMPFILE), to be given one once complete (`copy`, open for writing);
// failures are reported as `toPath`. A copy that fails or is stopped leaves nothing, and neither
// does a process that dies during it. Nothing, and nothing done, when the folder's file system
// makes no files without a name.
std::optional<Outcome> CopyFileUnnamed(Observer& observer, const Place& from, mode_t permissions,
                                       int toFolder, const std::string& toPath, ScopedFd& copy);
// Gives such a copy its name in the folder, never replacing anything: 0, or the error (EEXIST
// when the name is taken).
int LinkUnnamed(int fd, int toFolder, const std::string& name);

} // namespace FileOperations
