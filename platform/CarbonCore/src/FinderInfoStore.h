// Where the File Manager keeps an item's Finder information: its AppleDouble sidecar.
//
// Both 16-byte blocks are in the form FSCatalogInfo carries them: each field of FileInfo /
// FolderInfo (finderInfo) and ExtendedFileInfo / ExtendedFolderInfo (extFinderInfo) in host
// byte order, so that the bytes can be read as those structures. On disk they are big-endian.
#pragma once

#include "CarbonCore/MacTypes.h"

// Fills either block (a null pointer skips it). An item without a sidecar reads as all zeros.
OSErr ReadFinderInfo(const char* path, UInt8 finderInfo[16], UInt8 extFinderInfo[16]);

// Replaces either block (a null pointer leaves that block as it is).
OSErr WriteFinderInfo(const char* path, const UInt8 finderInfo[16], const UInt8 extFinderInfo[16]);
