// The system's mount table as this process sees it (/proc/self/mountinfo).
#pragma once

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

struct MountEntry {
    int mountID = 0;
    int parentID = 0;
    dev_t device = 0;
    std::string mountPoint;
    std::string fileSystemType;
};

// Every mount in the table, in the table's order; empty when the table can't be read.
std::vector<MountEntry> ReadMountTable();

// The mounts of folders that can be reached through their mount point: mounts hidden under a
// later mount on the same path, and single files mounted over others, are left out.
std::vector<MountEntry> ReachableMounts();

// The same mounts without a copy: the snapshot stays the same object for as long as the mount
// table does not change, so that what is derived from it can be kept until the pointer differs.
std::shared_ptr<const std::vector<MountEntry>> ReachableMountsSnapshot();
