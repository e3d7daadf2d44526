// A path split into the folder that holds the item and the item's name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace FileOperations {

struct ItemPath {
    std::string folder; // "." for a bare name
    std::string name;

    // The path of the item's sidecar.
    std::string sidecarPath() const;
};

// Trailing slashes are dropped: a path names the entry of its last component, a link itself
// rather than what it points to. Nothing for paths that name no entry of a folder: "", the
// root folder, or a last component of "." or "..".
std::optional<ItemPath> SplitItemPath(std::string_view path);

} // namespace FileOperations
