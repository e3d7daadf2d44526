// The system's mount table as this process sees it (/proc/self/mountinfo).
#pragma once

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
