// The AppleDouble version 2 header file: the "._name" sidecar that carries an item's Finder
// information, extended attributes and resource fork on volumes without forks, laid out the way
// Mac OS X writes it so that its readers (and other AppleDouble readers) understand ours.
#pragma once

#include "CarbonCore/MacTypes.h"

#include <array>
#include <span>
#include <string>
#include <vector>

namespace AppleDouble {

inline constexpr UInt32 kMagic = 0x00051607;
inline constexpr UInt32 kVersion = 0x00020000;
inline constexpr UInt32 kResourceForkEntryID = 2;
inline constexpr UInt32 kFinderInfoEntryID = 9;
inline constexpr std::size_t kMaxEntries = 15;
inline constexpr std::size_t kFinderInfoSize = 32;

// One extended attribute kept in the 'ATTR' area that follows the Finder information.
struct ExtendedAttribute {
    std::string name;
    UInt16 flags = 0;
    std::vector<UInt8> value;
    bool operator==(const ExtendedAttribute&) const = default;
};

// An entry this code does not interpret (comment, dates, ...), kept as it was found.
struct OpaqueEntry {
    UInt32 id = 0;
    std::vector<UInt8> bytes;
    bool operator==(const OpaqueEntry&) const = default;
};

// Everything a sidecar holds. Finder information stays in its on-disk (big-endian) form here.
struct Sidecar {
    std::array<UInt8, kFinderInfoSize> finderInfo{};
    std::vector<ExtendedAttribute> attributes;
    std::vector<UInt8> resourceFork;
    std::vector<OpaqueEntry> otherEntries;

    // True when the sidecar says nothing: no Finder information (all zero), no attributes, an
    // empty resource fork and no other entries. Such a sidecar need not exist on disk.
    bool isEmpty() const;
    bool operator==(const Sidecar&) const = default;
};

// Reads a sidecar's bytes. A malformed file (bad magic or version, too many entries, an entry
// outside the file, inside the descriptor table or overlapping another, a broken attribute
// area) gives ioErr and leaves `out` untouched; nothing in `bytes` can make it read out of
// bounds.
OSErr Parse(std::span<const UInt8> bytes, Sidecar& out);

// Lays a sidecar out as Mac OS X does: Finder information (entry 9) first, at offset 50 when
// there are no other entries, followed by the 'ATTR' area, then any other entries, and the
// resource fork (entry 2) last, present even when empty.
std::vector<UInt8> Serialize(const Sidecar& sidecar);

} // namespace AppleDouble
