// An item's own icon: the 'icns' -16455 resource of its resource fork (for a folder, of the
// "Icon\r" file inside it).
#pragma once

#include "IconRefData.h"

#include <string>

// A new IconRef for the item's custom icon, or nothing when there is none or it can't be read.
// The fork is read straight from the sidecar; no resource file is opened.
IconRef NewCustomIconRef(const std::string& itemPath, bool isFolder);
