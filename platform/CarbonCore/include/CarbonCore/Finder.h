// The Finder's file types for alias files: an alias file to a container or an application takes
// one of these as its type, with the Finder's creator 'MACS'; an alias file to a document takes
// the document's own type and creator.
#pragma once

#include "CarbonCore/MacTypes.h"

inline constexpr OSType kContainerFolderAliasType = 'fdrp';
inline constexpr OSType kContainerHardDiskAliasType = 'hdsk';
inline constexpr OSType kApplicationAliasType = 'adrp';
inline constexpr OSType kPackageAliasType = 'fpka';
inline constexpr OSType kAppPackageAliasType = 'fapa';
