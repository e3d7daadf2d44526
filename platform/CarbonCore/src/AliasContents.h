// What an alias record says about its item, as the resolver uses it.
#pragma once

#include "FSRefData.h"

#include <optional>
#include <string>
#include <vector>

struct AliasContents {
    OSType userType = 0;
    bool isFolder = false;
    // In HFS form, UTF-8: from the Unicode tags when present, else from the fixed part.
    std::string volumeName;
    std::string targetName;
    UInt32 parentDirID = 0;
    UInt32 targetID = 0;
    std::optional<std::string> hfsPath;
    // The item's path below its volume's mount point, '/'-prefixed.
    std::optional<std::string> pathOnVolume;
    std::optional<std::string> mountPoint;
    std::optional<std::string> pathFromAliasFolder;
    // Device (of the mount), file-system ID and mount ID of the volume.
    std::optional<UInt64> volumeDevice;
    UInt64 fileSystemID = 0;
    SInt32 volumeMountID = 0;
    // Device, inode and kernel file handle of the item, when the record has them.
    std::optional<FSRefData> identity;

    bool operator==(const AliasContents&) const = default;
};
