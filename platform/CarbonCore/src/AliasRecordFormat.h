// The layout of a version 2 alias record: a fixed part of 150 bytes, then tagged values
// {tag s16, length u16, value, a pad byte after an odd length} ending with tag -1. All
// integers are big-endian.
#pragma once

#include "CarbonCore/MacTypes.h"

#include <cstddef>

namespace AliasRecordFormat {

inline constexpr size_t kFixedPartSize = 150;
inline constexpr size_t kLargestRecord = 0xFFFF;
inline constexpr UInt16 kVersion = 2;
inline constexpr UInt16 kKindFile = 0;
inline constexpr UInt16 kKindFolder = 1;

// Offsets in the fixed part.
inline constexpr size_t kUserTypeOffset = 0;
inline constexpr size_t kRecordSizeOffset = 4;
inline constexpr size_t kVersionOffset = 6;
inline constexpr size_t kKindOffset = 8;
inline constexpr size_t kVolumeNameOffset = 10; // Pascal string in 28 bytes
inline constexpr size_t kVolumeNameCapacity = 27;
inline constexpr size_t kVolumeDateOffset = 38;
inline constexpr size_t kFileSystemTypeOffset = 42;
inline constexpr size_t kDiskTypeOffset = 44;
inline constexpr size_t kParentDirIDOffset = 46;
inline constexpr size_t kTargetNameOffset = 50; // Pascal string in 64 bytes
inline constexpr size_t kTargetNameCapacity = 63;
inline constexpr size_t kTargetIDOffset = 114;
inline constexpr size_t kTargetDateOffset = 118;
inline constexpr size_t kCreatorOffset = 122;
inline constexpr size_t kTypeOffset = 126;
inline constexpr size_t kLevelsFromAliasOffset = 130;
inline constexpr size_t kLevelsToTargetOffset = 132;

inline constexpr UInt16 kHFSPlusFileSystem = 0x482B; // 'H+'
inline constexpr UInt16 kFixedDisk = 0;
inline constexpr UInt16 kNetworkDisk = 1;

// Published tags.
inline constexpr SInt16 kTagParentName = 0;
inline constexpr SInt16 kTagDirectoryIDs = 1;
inline constexpr SInt16 kTagHFSPath = 2;
inline constexpr SInt16 kTagUnicodeName = 14;
inline constexpr SInt16 kTagUnicodeVolumeName = 15;
inline constexpr SInt16 kTagPOSIXPath = 18;
inline constexpr SInt16 kTagMountPoint = 19;
inline constexpr SInt16 kTagEnd = -1;

// Tags of this platform, far from the published ones; readers elsewhere skip them.
// Volume identity: the mount's device u64, file-system ID u64 (statfs f_fsid), mount ID u32.
inline constexpr SInt16 kTagVolumeIdentity = 0x7400;
inline constexpr size_t kVolumeIdentitySize = 20;
// File identity: the item's device u64 (which differs from the mount's on file systems with
// subvolumes) and inode u64.
inline constexpr SInt16 kTagFileIdentity = 0x7401;
inline constexpr size_t kFileIdentitySize = 16;
// Kernel file handle: handle type s32, then the handle's bytes (which carry the generation).
inline constexpr SInt16 kTagFileHandle = 0x7402;
// The way from the folder of the file the record is relative to, as "../x/y".
inline constexpr SInt16 kTagPathFromAliasFolder = 0x7403;

} // namespace AliasRecordFormat
