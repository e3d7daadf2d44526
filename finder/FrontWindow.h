// The Finder stand-in's one window: the folder it shows. That folder is where the Finder would
// put a new item (its insertion location) and the window's target.
#pragma once

#include "CommandLine.h"

#include <optional>
#include <string>

struct FrontWindow {
    std::string folder; // absolute POSIX path of an existing folder
};

// The folder named by --window, else the user's Desktop folder. Nothing, with the reason on
// standard error, when that is not an existing folder.
std::optional<FrontWindow> frontWindowFor(const CommandLine& line);

// The user's Desktop folder, made when missing. Nothing, with the reason on standard error, when
// it cannot be found.
std::optional<std::string> desktopFolder();

// named as an absolute path without symbolic links, "." or "..". Nothing, with the reason on
// standard error, when it is not an existing folder.
std::optional<std::string> existingFolder(const std::string& named);
