// The file manager's copies, moves and removals, on paths. Each carries an item's AppleDouble
// sidecar with it, never follows a link that is the item itself, and tells the observer about
// each item and each failure; the observer decides whether a failure skips the item or
// abandons the operation. Each answers true when the operation reached its end with the item
// copied, moved or removed. With `kept`, the operation takes its folders from there and leaves
// them open for the next operation of its batch; without, it opens and closes them itself.
#pragma once

#include "FileOperationObserver.h"

#include <string>

namespace FileOperations {

class KeptFolders;

// Copies the item at `source` (a folder with everything in it) to the new path `destination`.
// The copy is built without a name (a regular file, where its file system allows) or under a
// hidden name in the destination's folder, and appears there only once complete; a copy that
// fails leaves nothing behind. An existing item at the destination
// is never replaced (EEXIST).
bool CopyItem(Observer& observer, const std::string& source, const std::string& destination,
              KeptFolders* kept = nullptr);

// Moves the item: renamed on one volume; across volumes copied completely and durably, and only
// then removed from its old place. An existing item at the destination is never replaced.
bool MoveItem(Observer& observer, const std::string& source, const std::string& destination,
              KeptFolders* kept = nullptr);

// Removes the item, a folder with everything in it, directly (not into a trash).
bool RemoveItem(Observer& observer, const std::string& path, KeptFolders* kept = nullptr);

} // namespace FileOperations
