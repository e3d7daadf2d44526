// File Manager: file references, catalog information and volumes.
//
// An FSRef names a file-system object by its volume and file identity, never by its path, so a
// reference stays valid while the object is renamed or moved on its volume and turns back into
// the object's current path with FSRefMakePath. References are compared with FSCompareFSRefs,
// never byte by byte. A symbolic link is an object of its own: a reference to the link is not
// a reference to what it points to.
//
// Volumes are the mount points of the system. A volume's root folder has directory ID 2 and
// parent ID 1, as on HFS. Names the File Manager reports are in their HFS form: a ':' of the
// file system's name appears as '/'.
#pragma once

#include "CarbonCore/MacTypes.h"

using FSVolumeRefNum = SInt16;
using TextEncoding = UInt32;
using FSCatalogInfoBitmap = UInt32;
using FSVolumeInfoBitmap = UInt32;

inline constexpr FSVolumeRefNum kFSInvalidVolumeRefNum = 0;

// 80 opaque bytes; copy freely, compare only with FSCompareFSRefs.
struct FSRef {
    UInt8 hidden[80];
};
using FSRefPtr = FSRef*;

struct HFSUniStr255 {
    UInt16 length;
    UniChar unicode[255];
};

// Seconds since 1904-01-01 00:00 UTC in 48 bits, and a fraction in 1/65536 seconds.
struct UTCDateTime {
    UInt16 highSeconds;
    UInt32 lowSeconds;
    UInt16 fraction;
};

// What FSGetCatalogInfo fills and FSSetCatalogInfo applies.
inline constexpr FSCatalogInfoBitmap kFSCatInfoNone = 0x00000000;
inline constexpr FSCatalogInfoBitmap kFSCatInfoTextEncoding = 0x00000001;
inline constexpr FSCatalogInfoBitmap kFSCatInfoNodeFlags = 0x00000002;
inline constexpr FSCatalogInfoBitmap kFSCatInfoVolume = 0x00000004;
inline constexpr FSCatalogInfoBitmap kFSCatInfoParentDirID = 0x00000008;
inline constexpr FSCatalogInfoBitmap kFSCatInfoNodeID = 0x00000010;
inline constexpr FSCatalogInfoBitmap kFSCatInfoCreateDate = 0x00000020;
inline constexpr FSCatalogInfoBitmap kFSCatInfoContentMod = 0x00000040;
inline constexpr FSCatalogInfoBitmap kFSCatInfoAttrMod = 0x00000080;
inline constexpr FSCatalogInfoBitmap kFSCatInfoAccessDate = 0x00000100;
inline constexpr FSCatalogInfoBitmap kFSCatInfoBackupDate = 0x00000200;
inline constexpr FSCatalogInfoBitmap kFSCatInfoPermissions = 0x00000400;
inline constexpr FSCatalogInfoBitmap kFSCatInfoFinderInfo = 0x00000800;
inline constexpr FSCatalogInfoBitmap kFSCatInfoFinderXInfo = 0x00001000;
inline constexpr FSCatalogInfoBitmap kFSCatInfoValence = 0x00002000;
inline constexpr FSCatalogInfoBitmap kFSCatInfoDataSizes = 0x00004000;
inline constexpr FSCatalogInfoBitmap kFSCatInfoRsrcSizes = 0x00008000;
inline constexpr FSCatalogInfoBitmap kFSCatInfoSharingFlags = 0x00010000;
inline constexpr FSCatalogInfoBitmap kFSCatInfoUserPrivs = 0x00020000;
inline constexpr FSCatalogInfoBitmap kFSCatInfoAllDates = 0x000003E0;
inline constexpr FSCatalogInfoBitmap kFSCatInfoGettableInfo = 0x0003FFFF;
inline constexpr FSCatalogInfoBitmap kFSCatInfoSettableInfo = 0x00001FE3;

// FSCatalogInfo.nodeFlags.
inline constexpr UInt16 kFSNodeLockedMask = 0x0001;
inline constexpr UInt16 kFSNodeIsDirectoryMask = 0x0010;

// The ID of a volume's root folder, and the ID its root folder gives as its parent.
inline constexpr UInt32 fsRtDirID = 2;
inline constexpr UInt32 fsRtParID = 1;

struct FSCatalogInfo {
    UInt16 nodeFlags;
    FSVolumeRefNum volume;
    UInt32 parentDirID;
    UInt32 nodeID;
    UInt8 sharingFlags;
    UInt8 userPrivileges;
    UInt8 reserved1;
    UInt8 reserved2;
    UTCDateTime createDate;
    UTCDateTime contentModDate;
    UTCDateTime attributeModDate;
    UTCDateTime accessDate;
    UTCDateTime backupDate;
    // [0] owner, [1] group, [2] mode bits, [3] unused.
    UInt32 permissions[4];
    // Host byte order: a FileInfo for files, a FolderInfo for folders.
    UInt8 finderInfo[16];
    // Host byte order: an ExtendedFileInfo or ExtendedFolderInfo.
    UInt8 extFinderInfo[16];
    UInt64 dataLogicalSize;
    UInt64 dataPhysicalSize;
    UInt64 rsrcLogicalSize;
    UInt64 rsrcPhysicalSize;
    UInt32 valence;
    TextEncoding textEncodingHint;
};

// The Finder's information about an item, as the 16 finderInfo bytes hold it.
struct FileInfo {
    OSType fileType;
    OSType fileCreator;
    UInt16 finderFlags;
    Point location;
    UInt16 reservedField;
};

struct FolderInfo {
    Rect windowBounds;
    UInt16 finderFlags;
    Point location;
    UInt16 reservedField;
};

struct ExtendedFileInfo {
    SInt16 reserved1[4];
    UInt16 extendedFinderFlags;
    SInt16 reserved2;
    SInt32 putAwayFolderID;
};

struct ExtendedFolderInfo {
    Point scrollPosition;
    SInt32 reserved1;
    UInt16 extendedFinderFlags;
    SInt16 reserved2;
    SInt32 putAwayFolderID;
};

static_assert(sizeof(FileInfo) == 16 && sizeof(FolderInfo) == 16);
static_assert(sizeof(ExtendedFileInfo) == 16 && sizeof(ExtendedFolderInfo) == 16);

// Finder flags (FileInfo.finderFlags, FolderInfo.finderFlags).
inline constexpr UInt16 kIsOnDesk = 0x0001;
inline constexpr UInt16 kColor = 0x000E;
inline constexpr UInt16 kIsShared = 0x0040;
inline constexpr UInt16 kHasNoINITs = 0x0080;
inline constexpr UInt16 kHasBeenInited = 0x0100;
inline constexpr UInt16 kHasCustomIcon = 0x0400;
inline constexpr UInt16 kIsStationery = 0x0800;
inline constexpr UInt16 kNameLocked = 0x1000;
inline constexpr UInt16 kHasBundle = 0x2000;
inline constexpr UInt16 kIsInvisible = 0x4000;
inline constexpr UInt16 kIsAlias = 0x8000;

// Extended Finder flags.
inline constexpr UInt16 kExtendedFlagsAreInvalid = 0x8000;
inline constexpr UInt16 kExtendedFlagHasCustomBadge = 0x0100;
inline constexpr UInt16 kExtendedFlagHasRoutingInfo = 0x0004;

// Volume information (FSGetVolumeInfo). Fields this platform has no source for read as zero.
inline constexpr FSVolumeInfoBitmap kFSVolInfoNone = 0x0000;
inline constexpr FSVolumeInfoBitmap kFSVolInfoCreateDate = 0x0001;
inline constexpr FSVolumeInfoBitmap kFSVolInfoSizes = 0x0040;
inline constexpr FSVolumeInfoBitmap kFSVolInfoBlocks = 0x0080;
inline constexpr FSVolumeInfoBitmap kFSVolInfoFlags = 0x2000;
inline constexpr FSVolumeInfoBitmap kFSVolInfoFSInfo = 0x4000;
inline constexpr FSVolumeInfoBitmap kFSVolInfoGettableInfo = 0xFFFF;

inline constexpr UInt16 kFSVolFlagSoftwareLockedMask = 0x8000;

struct FSVolumeInfo {
    UTCDateTime createDate;
    UTCDateTime modifyDate;
    UTCDateTime backupDate;
    UTCDateTime checkedDate;
    UInt32 fileCount;
    UInt32 folderCount;
    UInt64 totalBytes;
    UInt64 freeBytes;
    UInt32 blockSize;
    UInt32 totalBlocks;
    UInt32 freeBlocks;
    UInt32 nextAllocation;
    UInt32 rsrcClumpSize;
    UInt32 dataClumpSize;
    UInt32 nextCatalogID;
    UInt8 finderInfo[32];
    UInt16 flags;
    UInt16 filesystemID;
    UInt16 signature;
    UInt16 driveNumber;
    SInt16 driverRefNum;
};

// Makes a reference to the existing object at a POSIX path (UTF-8). Symbolic links are
// followed, the last component's included. isDirectory may be null.
OSStatus FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory);

// Options of FSPathMakeRefWithOptions.
inline constexpr OptionBits kFSPathMakeRefDefaultOptions = 0x00;
inline constexpr OptionBits kFSPathMakeRefDoNotFollowLeafSymlink = 0x01;

// FSPathMakeRef with options. With kFSPathMakeRefDoNotFollowLeafSymlink a symbolic link in the
// last component is not followed: the reference names the link itself (whose target need not
// exist), and *isDirectory is false for it. A path ending in "/" still leads through the link,
// as it does everywhere in the system. Unknown option bits give paramErr.
OSStatus FSPathMakeRefWithOptions(const UInt8* path, OptionBits options, FSRef* ref,
                                  Boolean* isDirectory);

// Writes the object's current absolute POSIX path, NUL-terminated, into maxPathSize bytes. The
// folders of the path are free of symbolic links; a reference to a link gives the link's path.
OSStatus FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize);

// noErr when both references name the same object, errFSRefsDifferent otherwise.
OSErr FSCompareFSRefs(const FSRef* ref1, const FSRef* ref2);

// Fills the parts of catalogInfo that whichInfo asks for; outName receives the item's name
// (a volume's name for a root folder) and parentRef its parent folder (zeroed for a root
// folder). catalogInfo, outName and parentRef may each be null. FSSpec records are not
// supported: fsSpec must be null.
OSErr FSGetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo, FSCatalogInfo* catalogInfo,
                       HFSUniStr255* outName, void* fsSpec, FSRef* parentRef);

// Applies the settable parts of catalogInfo that whichInfo names: Finder information, the
// content-modification and access dates, and the mode bits of the permissions. The creation,
// attribute-modification and backup dates and the text encoding have no place to live here
// and are ignored. Bits outside kFSCatInfoSettableInfo give paramErr.
OSErr FSSetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo,
                       const FSCatalogInfo* catalogInfo);

// Describes the volume named by volume (when volumeIndex is 0) or the volumeIndex-th volume
// (from 1). Every out-parameter may be null.
OSErr FSGetVolumeInfo(FSVolumeRefNum volume, ItemCount volumeIndex, FSVolumeRefNum* actualVolume,
                      FSVolumeInfoBitmap whichInfo, FSVolumeInfo* info, HFSUniStr255* volumeName,
                      FSRef* rootDirectory);
