// What Launch Services needs to know about one file-system object to tell its kind.
#pragma once

#include "CarbonCore/Files.h"

#include <string>
#include <sys/types.h>

struct ItemFacts {
    std::string path;
    // The last component as the file system spells it; empty for the root folder.
    std::string name;
    // The object's own mode: a symbolic link is not followed.
    mode_t mode = 0;
    bool leadsToFolder = false;
    bool isVolumeRoot = false;
    // From the Finder information; zero for a symbolic link, or when it cannot be read.
    OSType fileType = 0;
    OSType fileCreator = 0;
    UInt16 finderFlags = 0;

    bool IsSymlink() const;
    bool IsFolder() const;
    bool IsRegularFile() const;
};

// Facts about the object at an absolute path, which may end in a symbolic link. When the
// caller already holds a reference to the object, ref names it and saves a look-up.
OSStatus GatherItemFacts(const std::string& path, const FSRef* ref, ItemFacts& facts);
