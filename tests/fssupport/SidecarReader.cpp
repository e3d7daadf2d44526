/*
 * Parses AppleDouble sidecars and the resource forks inside them, refusing any whose offsets,
 * lengths or counts do not fit. SidecarOf loads the "._" file and hands it to ReadAppleDouble;
 * ResourcesOf passes the fork found there on to ReadResourceFork, and Find picks resources from
 * the result. The two parsers know nothing of the test framework and report through an empty
 * optional and an error text, which the two file-level functions turn into test failures.
 */
#include "SidecarReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Big-endian reads that refuse to go past the end.
class Cursor {
  public:
    explicit Cursor(const Bytes& bytes) : mBytes(bytes) {}

    // Comparing the offset first keeps the subtraction from wrapping. With 100 bytes, offset 90
    // and length 20, the test is 20 <= 10 and fails.
    bool has(std::uint64_t offset, std::uint64_t length) const {
        return offset <= mBytes.size() && length <= mBytes.size() - offset;
    }
    // Does no checking of its own, so has() must have covered the range. The result holds 32 bits,
    // which limits width to 4; bytes 00 05 16 07 give 0x00051607.
    std::uint32_t be(std::uint64_t offset, int width) const {
        std::uint32_t value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | mBytes[offset + i];
        return value;
    }
    // Copies the range, under the same condition that has() was asked first.
    Bytes slice(std::uint64_t offset, std::uint64_t length) const {
        return Bytes(mBytes.begin() + static_cast<long>(offset),
                     mBytes.begin() + static_cast<long>(offset + length));
    }

  private:
    // A reference and not a copy, so the buffer must outlive the cursor.
    const Bytes& mBytes;
};

// Records why a reader gave up; converts to any empty result.
std::nullopt_t Refuse(std::string& error, const char* why) {
    error = why;
    return std::nullopt;
}

constexpr std::uint32_t kAppleDoubleMagic = 0x00051607;
constexpr std::uint32_t kAppleDoubleVersion = 0x00020000;
constexpr std::uint32_t kResourceForkEntry = 2;
constexpr std::uint32_t kFinderInfoEntry = 9;

} // namespace

std::optional<SidecarContents> ReadAppleDouble(const Bytes& bytes, std::string& error) {
    Cursor in(bytes);
    // The fixed header is 4 bytes of magic, 4 of version, 16 of filler and a 2-byte entry count:
    // 26 in all.
    if (!in.has(0, 26))
        return Refuse(error, "shorter than the header");
    if (in.be(0, 4) != kAppleDoubleMagic || in.be(4, 4) != kAppleDoubleVersion)
        return Refuse(error, "bad magic or version");
    std::uint32_t count = in.be(24, 2);
    // Each descriptor takes 12 bytes for ID, offset and length, so two entries end the table at 26
    // + 24 = 50.
    std::uint64_t tableEnd = 26 + 12ull * count;
    if (count > 15 || !in.has(0, tableEnd))
        return Refuse(error, "bad entry count");

    SidecarContents contents;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> extents;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint64_t at = 26 + 12ull * i;
        std::uint32_t id = in.be(at, 4);
        std::uint64_t offset = in.be(at + 4, 4);
        std::uint64_t length = in.be(at + 8, 4);
        // An entry may not reach back into the header or table. An empty entry exactly at the end
        // of the file is accepted.
        if (offset < tableEnd || !in.has(offset, length))
            return Refuse(error, "entry outside the file");
        extents.emplace_back(offset, length);
        if (id == kFinderInfoEntry) {
            // A longer entry is fine; its first 32 bytes are used.
            if (length < 32)
                return Refuse(error, "Finder info shorter than 32 bytes");
            Bytes info = in.slice(offset, 32);
            std::copy(info.begin(), info.end(), contents.finderInfo.begin());
        } else if (id == kResourceForkEntry) {
            // This concerns the order of descriptors in the table; where the fork's bytes lie is
            // not compared.
            if (i != count - 1)
                return Refuse(error, "resource fork is not the last entry");
            contents.hasResourceFork = true;
            contents.resourceFork = in.slice(offset, length);
        }
    }
    // Once sorted by offset, comparing neighbours is enough. An entry at 50 of length 32 may touch
    // one at 82, but with length 40 it would end at 90 and be refused.
    std::sort(extents.begin(), extents.end());
    for (size_t i = 1; i < extents.size(); ++i) {
        if (extents[i - 1].first + extents[i - 1].second > extents[i].first)
            return Refuse(error, "overlapping entries");
    }
    return contents;
}

std::optional<std::vector<ForkResource>> ReadResourceFork(const Bytes& bytes, std::string& error) {
    Cursor in(bytes);
    if (!in.has(0, 16))
        return Refuse(error, "shorter than the header");
    std::uint64_t dataOffset = in.be(0, 4);
    std::uint64_t mapOffset = in.be(4, 4);
    std::uint64_t dataLength = in.be(8, 4);
    std::uint64_t mapLength = in.be(12, 4);
    // The minimum of 30 covers the map's fixed part and the 2-byte type count, so the reads at 24
    // and 26 below stay inside.
    if (!in.has(dataOffset, dataLength) || !in.has(mapOffset, mapLength) || mapLength < 30)
        return Refuse(error, "data or map outside the fork");

    std::uint64_t typeList = mapOffset + in.be(mapOffset + 24, 2);
    std::uint64_t nameList = mapOffset + in.be(mapOffset + 26, 2);
    std::uint64_t mapEnd = mapOffset + mapLength;
    if (typeList + 2 > mapEnd || nameList > mapEnd)
        return Refuse(error, "type or name list outside the map");
    // The count is stored less one, so an empty map holds 0xFFFF, which wraps to 0 here.
    std::uint32_t typeCount = (in.be(typeList, 2) + 1) & 0xFFFF;

    std::vector<ForkResource> resources;
    std::set<std::pair<std::uint32_t, std::int16_t>> seen;
    for (std::uint32_t t = 0; t < typeCount; ++t) {
        std::uint64_t entry = typeList + 2 + 8ull * t;
        if (entry + 8 > mapEnd)
            return Refuse(error, "type entry outside the map");
        std::uint32_t type = in.be(entry, 4);
        // Also stored less one, but not wrapped: a listed type has at least one resource.
        std::uint32_t resourceCount = in.be(entry + 4, 2) + 1;
        // This offset counts from the type list, unlike the two above, which count from the start
        // of the map.
        std::uint64_t references = typeList + in.be(entry + 6, 2);
        for (std::uint32_t r = 0; r < resourceCount; ++r) {
            std::uint64_t reference = references + 12ull * r;
            if (reference + 12 > mapEnd)
                return Refuse(error, "reference outside the map");
            ForkResource resource;
            resource.type = type;
            // IDs are signed, so 0xBFB9 becomes -16455.
            resource.id = static_cast<std::int16_t>(in.be(reference, 2));
            std::uint32_t nameOffset = in.be(reference + 2, 2);
            resource.hasName = nameOffset != 0xFFFF;
            // 0xFFFF marks a resource without a name. The position is tested before the length
            // byte there is read, so the order of the conditions matters.
            if (resource.hasName &&
                (nameList + nameOffset >= mapEnd ||
                 nameList + nameOffset + 1 + in.be(nameList + nameOffset, 1) > mapEnd))
                return Refuse(error, "name outside the name list");
            resource.attributes = static_cast<std::uint8_t>(in.be(reference + 4, 1));
            std::uint64_t data = dataOffset + in.be(reference + 5, 3);
            if (!in.has(data, 4) || data + 4 > dataOffset + dataLength)
                return Refuse(error, "resource data outside the data area");
            std::uint64_t length = in.be(data, 4);
            // The check above guarantees room for the 4-byte length, so this subtraction cannot go
            // below zero.
            if (length > dataOffset + dataLength - data - 4)
                return Refuse(error, "resource data runs past the data area");
            resource.data = in.slice(data + 4, length);
            if (!seen.emplace(type, resource.id).second)
                return Refuse(error, "two resources of one type and ID");
            resources.push_back(std::move(resource));
        }
    }
    return resources;
}

StoredFileInfo FileInfoOf(const SidecarContents& sidecar) {
    const auto& b = sidecar.finderInfo;
    auto be32 = [&](int at) {
        return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 |
               std::uint32_t(b[at + 2]) << 8 | b[at + 3];
    };
    // Type, creator and flags take the first 10 bytes in that order; flag bytes 84 00 give 0x8400.
    return {be32(0), be32(4), static_cast<std::uint16_t>(b[8] << 8 | b[9])};
}

std::optional<SidecarContents> SidecarOf(const std::string& itemPath) {
    std::filesystem::path item(itemPath);
    std::filesystem::path sidecar = item.parent_path() / ("._" + item.filename().string());
    std::ifstream in(sidecar, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "no sidecar beside " << itemPath;
        return std::nullopt;
    }
    // The braces keep this from being parsed as a function declaration.
    Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string error;
    auto contents = ReadAppleDouble(bytes, error);
    if (!contents)
        ADD_FAILURE() << sidecar << ": " << error;
    return contents;
}

std::optional<std::vector<ForkResource>> ResourcesOf(const std::string& itemPath) {
    auto sidecar = SidecarOf(itemPath);
    if (!sidecar)
        return std::nullopt;
    // A sidecar that holds Finder information alone is valid, yet counts as a failure for a caller
    // asking for resources.
    if (!sidecar->hasResourceFork) {
        ADD_FAILURE() << "no resource fork beside " << itemPath;
        return std::nullopt;
    }
    std::string error;
    auto resources = ReadResourceFork(sidecar->resourceFork, error);
    if (!resources)
        ADD_FAILURE() << itemPath << "'s resource fork: " << error;
    return resources;
}

std::vector<const ForkResource*> Find(const std::vector<ForkResource>& resources,
                                      std::uint32_t type, std::int16_t id) {
    // The pointers lead into the caller's vector, so it must stay alive and unchanged while they
    // are used.
    std::vector<const ForkResource*> found;
    for (const ForkResource& resource : resources) {
        if (resource.type == type && resource.id == id)
            found.push_back(&resource);
    }
    return found;
}
