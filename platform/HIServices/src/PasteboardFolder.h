// Where the user's pasteboards are kept: $XDG_RUNTIME_DIR/tondra-pasteboards, or
// /tmp/tondra-pasteboards-<uid> when no runtime folder is set. The folder outlives every
// process of the session and is private to the user.
#pragma once

#include "CarbonCore/MacTypes.h"

#include <optional>
#include <string>
#include <string_view>

namespace PasteboardFolder {

// The folder's path, as open would take it now.
std::string path();

// Opens the folder, making it (mode 0700) when it is missing, and gives its descriptor in
// outFolderFD. permErr, with a line on standard error saying why, when it cannot be made, is a
// symbolic link or not a folder, belongs to someone else or is open to others.
OSStatus open(int* outFolderFD);

// The file name that stores the pasteboard of that name: "pb-" followed by the name's UTF-8
// bytes, with every byte other than letters, digits, '-', '_' and '.' written as %XX, so that
// no name can reach outside the folder. Nothing for an empty name or one whose file name
// would be too long.
std::optional<std::string> fileNameForPasteboard(std::string_view name);
// The file that holds the changes not yet published of the pasteboard stored in fileName:
// the same name with "pn-" in front instead of "pb-", which no pasteboard's own file has.
std::string pendingFileName(const std::string& fileName);

// An flock on the folder for the length of one call: shared to read a pasteboard, exclusive to
// change one. Each lock opens the folder afresh, so that references in processes forked from
// one another exclude each other as well.
class Lock {
  public:
    enum class Kind { Shared, Exclusive };

    // ioErr when the folder cannot be locked.
    static OSStatus take(int folderFD, Kind kind, Lock& outLock);

    Lock() = default;
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    ~Lock();

  private:
    int mFd{-1};
};

} // namespace PasteboardFolder
