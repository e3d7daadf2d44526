/*
 * Splits a path as text, without touching the disk, and builds its sidecar's path.
 */
#include "ItemPath.h"

#include "FolderListing.h"

namespace FileOperations {

std::string ItemPath::sidecarPath() const {
    // The root adds nothing, so "/" and "a" give "/._a", not "//._a".
    std::string path = folder == "/" ? "" : folder;
    return path + "/" + SidecarName(name);
}

std::optional<ItemPath> SplitItemPath(std::string_view path) {
    while (path.size() > 1 && path.ends_with('/'))
        path.remove_suffix(1);
    size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // "/" is refused here: its only slash leaves an empty name.
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    if (slash == std::string_view::npos)
        return ItemPath{".", std::string(name)};
    std::string_view folder = path.substr(0, slash);
    while (folder.size() > 1 && folder.ends_with('/'))
        folder.remove_suffix(1);
    // For "/b" nothing precedes the slash, so the folder is the root.
    return ItemPath{folder.empty() ? "/" : std::string(folder), std::string(name)};
}

} // namespace FileOperations
