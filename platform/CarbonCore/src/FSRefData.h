// What the 80 bytes of an FSRef hold: the identity of one file-system object.
//
// The device and inode name the object; the kernel's file handle (from name_to_handle_at), when
// the file system gives one, adds the inode's generation, so that an inode number reused by a
// later file never passes for the old one. The mount ID says on which mount the reference was
// made, which is where the handle can be opened and which volume the object belongs to. No
// path is stored: a path is found afresh from the identity each time one is needed.
#pragma once

#include "CarbonCore/Files.h"

#include <cstring>
#include <optional>

struct FSRefData {
    UInt32 signature;
    UInt16 flags;
    UInt8 handleSize;
    UInt8 reserved;
    SInt32 handleType;
    SInt32 mountID;
    UInt64 device;
    UInt64 inode;
    UInt8 handle[48];

    bool operator==(const FSRefData&) const = default;
};

static_assert(sizeof(FSRefData) == sizeof(FSRef));

inline constexpr UInt32 kFSRefDataSignature = 'TdRf';
inline constexpr UInt16 kFSRefHasHandle = 0x0001;
inline constexpr UInt16 kFSRefIsDirectory = 0x0002;

inline FSRef MakeFSRef(const FSRefData& data) {
    FSRef ref;
    std::memcpy(&ref, &data, sizeof ref);
    return ref;
}

// The identity inside a reference, or nothing when the bytes were never filled by this File
// Manager (a zeroed or foreign reference).
inline std::optional<FSRefData> ReadFSRef(const FSRef* ref) {
    if (!ref)
        return std::nullopt;
    FSRefData data;
    std::memcpy(&data, ref, sizeof data);
    if (data.signature != kFSRefDataSignature || data.handleSize > sizeof data.handle)
        return std::nullopt;
    return data;
}
