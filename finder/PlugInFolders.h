// Where the Finder stand-in looks for contextual-menu plug-ins, and the bundles it finds there.
#pragma once

#include "CommandLine.h"

#include <string>
#include <vector>

// The folder given with --plugins alone; otherwise ~/Library/Contextual Menu Items, then the
// PlugIns folder of this build.
std::vector<std::string> plugInFoldersFor(const CommandLine& line);

// Whether the folder named by --plugins, if any, is there to search. When it is not, says so on
// standard error: a folder that is missing or no folder would otherwise look like a folder
// holding no plug-ins.
bool plugInFolderOptionIsUsable(const CommandLine& line);

// The bundles (folders named *.plugin) directly inside folder, sorted by name; nothing when the
// folder is missing or unreadable.
std::vector<std::string> plugInBundlesIn(const std::string& folder);
