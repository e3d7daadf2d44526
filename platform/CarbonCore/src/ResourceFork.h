// The published resource-fork format: a 256-byte header, the data area, and the resource map
// with its type list, reference lists and name list.
#pragma once

#include "CarbonCore/MacTypes.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ResourceFork {

// Resource attribute bits as the map stores them.
inline constexpr UInt8 kResChangedAttribute = 0x02;

struct Resource {
    ResType type = 0;
    SInt16 id = 0;
    std::optional<std::string> name; // the Pascal string's bytes; none when the map has no name
    UInt8 attributes = 0;
    std::vector<UInt8> data;
    bool operator==(const Resource&) const = default;
};

// Reads a whole fork, giving its resources by ascending type, then ascending ID, in whatever
// order the map lists them (other programs write maps in any order). Every offset, length and
// count is checked against the fork before it is used; a fork that breaks any rule of the
// format (offsets outside the fork or the map, lists running past the map or overlapping,
// resources whose data overlap or run past the data area, a type or a type and ID listed
// twice) gives mapReadErr and leaves `out` untouched.
OSErr Parse(std::span<const UInt8> fork, std::vector<Resource>& out);

// Writes resources as a fork: types ascending, IDs ascending within a type, names packed in the
// same order, the changed attribute cleared. The caller guarantees one resource per type and
// ID. Gives writErr when the resources can't be expressed in the format (data area past the
// 24-bit offsets, map past its 16-bit offsets).
OSErr Serialize(std::vector<Resource> resources, std::vector<UInt8>& out);

} // namespace ResourceFork
