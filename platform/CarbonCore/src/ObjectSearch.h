// Finding an object on its volume by identity when its path is no longer known.
#pragma once

#include "FSRefData.h"

#include <optional>
#include <string>
#include <vector>

// Looks at the entries of one folder, without descending.
std::optional<std::string> FindObjectInFolder(const std::string& folder, const FSRefData& wanted);

// A breadth-first search below each start folder in turn, the nearest to where the object was
// last seen first, each skipping the folders that an earlier one already went through. The
// search never leaves the object's device and never follows symbolic links, and gives up after
// entryBudget directory entries in all.
std::optional<std::string> SearchForObject(const FSRefData& wanted,
                                           const std::vector<std::string>& startFolders,
                                           size_t entryBudget);

// The folders to search when the object was last seen at lastPath: its nearest existing
// ancestor and each ancestor above it up to the volume's mount point, then the mount point.
std::vector<std::string> SearchStartFolders(const std::string& lastPath,
                                            const std::string& mountPoint);

// How many directory entries a search looks at before it gives up.
inline constexpr size_t kVolumeSearchEntryBudget = 100000;
