// Alias Manager: records that find a file-system object again after it was renamed or moved.
//
// A record is the published version 2 alias record (names, directory IDs, the HFS and POSIX
// paths, the mount point) with tags of this platform added for the volume's and the object's
// identity. It is carried as raw bytes, and any bytes handed back are answered with a status.
#pragma once

#include "CarbonCore/Files.h"

// The record's bytes are big-endian and opaque; read the size through GetAliasSize.
struct AliasRecord {
    OSType userType;
    unsigned short aliasSize;
};
using AliasPtr = AliasRecord*;
using AliasHandle = AliasPtr*;

// The resource type under which alias files and others keep an alias record.
inline constexpr ResType rAliasType = 'alis';

// Mount flags of FSResolveAliasWithMountFlags.
inline constexpr unsigned long kResolveAliasFileNoUI = 0x00000001;
inline constexpr unsigned long kResolveAliasTryFileIDFirst = 0x00000002;

// Makes a new record for target. With fromFile, the record also remembers the way from
// fromFile's folder to target, and resolving relative to fromFile tries that way first.
OSErr FSNewAlias(const FSRef* fromFile, const FSRef* target, AliasHandle* inAlias);

// Finds the record's item: by its path first, then by its identity (kernel file handle, a
// look through the folder it was in, a bounded search of its volume). With
// kResolveAliasTryFileIDFirst the identity comes first and the path is the fallback. When the
// item was found elsewhere than the record says, the record is brought up to date and
// *wasChanged set. A record made for a symbolic link finds the link itself, dangling or not,
// never what it points to. fnfErr when the item is gone, nsvErr when its volume is, paramErr
// for bytes that are not a well-formed record.
OSErr FSResolveAlias(const FSRef* fromFile, AliasHandle alias, FSRef* target, Boolean* wasChanged);
OSErr FSResolveAliasWithMountFlags(const FSRef* fromFile, AliasHandle inAlias, FSRef* target,
                                   Boolean* wasChanged, unsigned long mountFlags);

// The record's size as its header gives it; 0 when the header is missing or claims more bytes
// than the handle holds.
Size GetAliasSize(AliasHandle alias);
