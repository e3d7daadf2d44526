/*
 * Works on slashes alone, so a trailing slash counts as an empty last component.
 */
#include "PathText.h"

std::string ParentPathOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string LastComponentOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ChildPathOf(const std::string& folder, std::string_view name) {
    std::string child = folder == "/" ? std::string() : folder;
    child.push_back('/');
    child.append(name);
    return child;
}

bool IsWithinFolder(std::string_view path, std::string_view folder) {
    if (folder == "/")
        return path.starts_with('/');
    if (!path.starts_with(folder))
        return false;
    // The character after the prefix must be a slash, so "/ab" is not within "/a", while "/a"
    // itself and "/a/b" are.
    return path.size() == folder.size() || path[folder.size()] == '/';
}
