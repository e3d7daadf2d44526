// Resource forks whose maps list their resources out of order, as programs other than ours may
// write them: our writer always sorts, so these are made from its output by reordering the map.
#pragma once

#include "BigEndian.h"
#include "ResourceFork.h"

#include <algorithm>
#include <cstddef>
#include <vector>

enum class MapOrder { TypesReversed, IDsReversed, BothReversed };

// Reverses the fixed-size entries that lie back to back from `at`.
inline void ReverseEntries(std::vector<UInt8>& bytes, std::size_t at, std::size_t count,
                           std::size_t entrySize) {
    for (std::size_t low = 0, high = count - 1; low < high; ++low, --high)
        std::swap_ranges(bytes.begin() + at + low * entrySize,
                         bytes.begin() + at + (low + 1) * entrySize,
                         bytes.begin() + at + high * entrySize);
}

// The fork of `resources` with its type list, its reference lists or both reversed. Each type
// entry keeps its reference list and each reference its data and name, so the fork says the
// same as the sorted one.
inline std::vector<UInt8> UnsortedFork(const std::vector<ResourceFork::Resource>& resources,
                                       MapOrder order) {
    std::vector<UInt8> fork;
    ResourceFork::Serialize(resources, fork);
    if (resources.empty())
        return fork;
    std::size_t map = BigEndian::Read32(&fork[4]);
    std::size_t typeList = map + BigEndian::Read16(&fork[map + 24]);
    std::size_t typeCount = BigEndian::Read16(&fork[typeList]) + std::size_t{1};
    if (order != MapOrder::TypesReversed) {
        for (std::size_t t = 0; t < typeCount; ++t) {
            const UInt8* entry = &fork[typeList + 2 + 8 * t];
            std::size_t count = BigEndian::Read16(entry + 4) + std::size_t{1};
            ReverseEntries(fork, typeList + BigEndian::Read16(entry + 6), count, 12);
        }
    }
    if (order != MapOrder::IDsReversed)
        ReverseEntries(fork, typeList + 2, typeCount, 8);
    return fork;
}
