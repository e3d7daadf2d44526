// Catalog node IDs (directory and file IDs) for objects that are not a volume's root folder.
//
// An object's ID is its inode number folded to 32 bits, so it stays the same for the object's
// whole life and in every process. HFS reserves IDs below 16 (1 is the root's parent, 2 the
// root folder); an inode that folds into that range moves to the top half of the ID space.
// Folding can make two objects share an ID: IDs are what the catalog reports, while references
// and alias records keep the full identity.
#pragma once

#include "CarbonCore/MacTypes.h"

UInt32 CatalogNodeIDForInode(UInt64 inode);
