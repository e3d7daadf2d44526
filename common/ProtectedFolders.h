// The folders that a cut, a move or a replacement must never take from the user: the home,
// Library and Desktop folders, every folder that holds one of them (taking the holder takes
// them along), and the root folder of every volume, mount points included (what is mounted
// there is a volume of its own, not an item of the folder above it). Such a folder may be
// copied, never cut, moved or replaced. The plug-in's menu and the agent's conflict check both
// ask here, so that they always agree.
#pragma once

#include "CarbonCore/Files.h"

#include <vector>

// The user's home, Library and Desktop folders that can be found (none is made), and every
// folder above each of them up to the root of the system, looked up afresh.
struct ProtectedFolders {
    std::vector<FSRef> folders;
};
ProtectedFolders ProtectedFolders_Find();

// Whether the folder is one of those found, or the root folder of a volume. `info` is the
// folder's catalog information with its parent directory ID when the caller has read it
// already; null has it read here.
bool ProtectedFolders_Contain(const ProtectedFolders& protectedFolders, const FSRef& folder,
                              const FSCatalogInfo* info);
