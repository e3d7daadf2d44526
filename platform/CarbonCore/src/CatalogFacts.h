// What the catalog knows about one existing object, gathered from its current path: the
// status of the object, its volume, and its catalog node IDs.
#pragma once

#include "PathText.h"
#include "Volumes.h"

#include <optional>
#include <string>
#include <sys/stat.h>

struct CatalogFacts {
    std::string path;
    struct statx status {};
    std::optional<Volume> volume;
    bool isVolumeRoot = false;
    UInt32 nodeID = 0;
    UInt32 parentDirID = 0;

    bool IsDirectory() const { return S_ISDIR(status.stx_mode); }
    // The name in HFS form; a volume's name for its root folder.
    std::string Name() const;
};

// What to gather: the object's status alone, or also where it lies (its volume, its node IDs).
enum class CatalogFactsScope { Status, Placement };

// path must be absolute, its folders free of symbolic links (as LocateObject gives it); a
// symbolic link there is described itself.
OSErr GatherCatalogFacts(const std::string& path, CatalogFacts& facts,
                         CatalogFactsScope scope = CatalogFactsScope::Placement);

// The directory ID of an existing folder: 2 for the mount point of its volume.
std::optional<UInt32> DirectoryIDOfFolder(const std::string& folder, const std::string& mountPoint);
