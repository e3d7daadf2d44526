// A folder's items as a Finder window shows them.
#pragma once

#include "CarbonCore/MacTypes.h"

#include <string>
#include <vector>

struct FolderItem {
    std::string name;
    std::string path;
    bool isFolder = false; // a folder, or a symbolic link to one
    std::string comment;   // the Finder comment; empty when it cannot be read
    bool isAlias = false;  // a file whose Finder information marks it as an alias file
};

// The order of a listing: by name ignoring case, then by the names' bytes, so that no two names
// are equal in it.
bool isListedBefore(const std::string& left, const std::string& right);

// The items of folder sorted by name, ignoring case. Names that start with a dot are hidden, as
// the Finder hides them: the AppleDouble sidecars ("._name") that carry other items' Finder
// information among them. fnfErr, permErr or ioErr when the folder cannot be read.
OSErr listFolder(const std::string& folder, std::vector<FolderItem>* items);
