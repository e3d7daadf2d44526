// A folder's contents as the file manager's operations see them: items, each with the
// AppleDouble sidecar ("._name") that travels with it, the sidecars themselves not listed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace FileOperations {

struct ListedItem {
    std::string name;
    bool hasSidecar = false;
};

// The name of the sidecar beside an item called `name`.
std::string SidecarName(std::string_view name);

// The names of the open folder's entries, "." and ".." left out, in no order, read without
// changing the folder's access time where the process may ask that (its own folders): a look
// for leftovers is no use of the folder. Answers 0 or an error number.
int ReadNamesKeepingAccessTime(int folderFd, std::vector<std::string>& names);

// Reads the entries of an open folder, "." and ".." left out, in name order. An entry "._x" is
// the sidecar of the entry "x" when that exists and is not a sidecar itself; any other entry,
// an orphaned "._x" included, is an item of its own, so that nothing in the folder is passed
// over. Answers 0 or an error number.
int ListFolder(int folderFd, std::vector<ListedItem>& out);

} // namespace FileOperations
