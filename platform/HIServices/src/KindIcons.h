// The icon of an item by its kind: volume, application, bundle, folder or document.
#pragma once

#include "IconRefData.h"

#include <string>

enum class ItemKind { Volume, Folder, File };

// A new IconRef: a volume's disk icon; an application bundle's own icon or the generic
// application icon; a package icon for other bundles; the folder icon; the application icon
// for executable files; otherwise the document icon for the file's MIME type, by its name.
IconRef NewKindIconRef(const std::string& path, ItemKind kind);
