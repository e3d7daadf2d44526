// Folder Manager: the user's special folders.
//
// In the user domain: the home folder ($HOME), the Desktop (the XDG desktop folder, ~/Desktop
// by default), and ~/Library with Preferences and Caches inside it, as on Mac OS X. Look-ups
// never create a folder unless asked to.
#pragma once

#include "CarbonCore/Files.h"

// Domains, passed where a volume reference number goes.
inline constexpr FSVolumeRefNum kOnSystemDisk = -32768;
inline constexpr FSVolumeRefNum kOnAppropriateDisk = -32767;
inline constexpr FSVolumeRefNum kSystemDomain = -32766;
inline constexpr FSVolumeRefNum kLocalDomain = -32765;
inline constexpr FSVolumeRefNum kNetworkDomain = -32764;
inline constexpr FSVolumeRefNum kUserDomain = -32763;
inline constexpr FSVolumeRefNum kClassicDomain = -32762;

inline constexpr Boolean kDontCreateFolder = 0;
inline constexpr Boolean kCreateFolder = 1;

inline constexpr OSType kDomainTopLevelFolderType = 'dtop';
inline constexpr OSType kDesktopFolderType = 'desk';
inline constexpr OSType kDomainLibraryFolderType = 'dlib';
inline constexpr OSType kPreferencesFolderType = 'pref';
inline constexpr OSType kCachedDataFolderType = 'cach';

// Finds a folder of the user domain (kUserDomain; kOnSystemDisk and kOnAppropriateDisk mean
// the same here). With createFolder, a missing folder is made (0700), with any missing folder
// above it. fnfErr for a missing folder not to be made, for other domains and for unknown
// folder types; dirNFErr when something other than a folder stands in its place.
OSErr FSFindFolder(FSVolumeRefNum vRefNum, OSType folderType, Boolean createFolder,
                   FSRef* foundRef);
