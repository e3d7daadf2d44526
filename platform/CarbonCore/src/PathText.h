// Taking absolute POSIX paths apart as text, without asking the file system.
#pragma once

#include <string>
#include <string_view>

// "/a/b" gives "/a"; "/a" and "/" give "/".
std::string ParentPathOf(const std::string& path);
// "/a/b" gives "b".
std::string LastComponentOf(const std::string& path);
// "/a" and "b" give "/a/b"; "/" and "b" give "/b".
std::string ChildPathOf(const std::string& folder, std::string_view name);
// Whether path is folder or lies below it, by whole components.
bool IsWithinFolder(std::string_view path, std::string_view folder);
