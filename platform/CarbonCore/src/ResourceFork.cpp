/*
 * Converts between the bytes of a resource fork and a list of resources. Parse checks the two
 * areas the header names, then hands them to MapReader, which walks the type list, each type's
 * reference list and, through readReference, the names and data. Serialize builds data, names and
 * references in one pass, then joins them once their sizes fix the offsets. Reference lists are
 * located from the start of the type list, names from the start of the name list, and data from
 * the start of the data area.
 */
#include "ResourceFork.h"
#include "BigEndian.h"

#include "CarbonCore/MacErrors.h"

#include <algorithm>
#include <set>
#include <utility>

namespace ResourceFork {

namespace {

constexpr std::size_t kHeaderSize = 16;
constexpr UInt32 kDataAreaOffset = 256;
constexpr std::size_t kMapHeaderSize = 28; // header copy, next map, file ref, attributes, offsets
// Type (4 bytes), resource count less one (2), offset of its reference list (2).
constexpr std::size_t kTypeEntrySize = 8;
// ID (2 bytes), name offset (2), attributes (1), data offset (3) and four bytes written as zero.
constexpr std::size_t kReferenceSize = 12;
constexpr UInt16 kNoName = 0xFFFF;
constexpr UInt32 kMaxDataOffset = 0xFFFFFF;

struct Span {
    UInt64 start;
    UInt64 end;
};

// Types ascending, then IDs ascending: the order the Resource Manager looks resources up in.
void sortByTypeAndID(std::vector<Resource>& resources) {
    std::sort(resources.begin(), resources.end(), [](const Resource& a, const Resource& b) {
        return std::pair(a.type, a.id) < std::pair(b.type, b.id);
    });
}

// True when any two non-empty spans share a byte.
bool anyOverlap(std::vector<Span> spans) {
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.start < b.start; });
    // After sorting by start, neighbours suffice: a span that reaches past the start of a later
    // one also reaches past the start of the next. {0, 8} and {8, 12} only touch and pass; {0, 9}
    // and {8, 12} overlap.
    for (std::size_t i = 1; i < spans.size(); ++i) {
        if (spans[i].start < spans[i - 1].end)
            return true;
    }
    return false;
}

// The map, once its own bounds are known to lie inside the fork.
class MapReader {
  public:
    MapReader(std::span<const UInt8> data, std::span<const UInt8> map) : mData(data), mMap(map) {}

    OSErr read(std::vector<Resource>& out) {
        if (mMap.size() < kMapHeaderSize + 2)
            return mapReadErr;
        std::size_t typeList = BigEndian::Read16(&mMap[24]);
        std::size_t nameList = BigEndian::Read16(&mMap[26]);
        if (typeList < kMapHeaderSize || typeList + 2 > mMap.size() || nameList > mMap.size())
            return mapReadErr;
        // The count is stored less one, so an empty map holds 0xFFFF, and masking the sum to 16
        // bits turns 0x10000 into 0.
        std::size_t typeCount = (BigEndian::Read16(&mMap[typeList]) + 1) & 0xFFFF;
        std::size_t typeEntries = typeList + 2;
        if (typeEntries + kTypeEntrySize * typeCount > mMap.size())
            return mapReadErr;

        // The type list's own span goes in first, so that a reference list lying over it is caught
        // as well.
        std::vector<Span> lists{{typeList, typeEntries + kTypeEntrySize * typeCount}};
        std::vector<Span> dataSpans;
        std::set<ResType> types;
        std::vector<Resource> resources;
        for (std::size_t t = 0; t < typeCount; ++t) {
            const UInt8* entry = &mMap[typeEntries + kTypeEntrySize * t];
            ResType type = BigEndian::Read32(entry);
            std::size_t count = BigEndian::Read16(entry + 4) + std::size_t{1};
            std::size_t references = typeList + BigEndian::Read16(entry + 6);
            std::size_t referencesEnd = references + kReferenceSize * count;
            // The end of the list is checked before any reference is read, so readReference can
            // take its 12 bytes without checking.
            if (!types.insert(type).second || referencesEnd > mMap.size())
                return mapReadErr;
            lists.push_back({references, referencesEnd});
            std::set<SInt16> ids;
            for (std::size_t r = 0; r < count; ++r) {
                Resource resource;
                resource.type = type;
                Span dataSpan{};
                OSErr status =
                    readReference(references + kReferenceSize * r, nameList, resource, dataSpan);
                if (status != noErr)
                    return status;
                if (!ids.insert(resource.id).second)
                    return mapReadErr;
                dataSpans.push_back(dataSpan);
                resources.push_back(std::move(resource));
            }
        }
        if (anyOverlap(std::move(lists)) || anyOverlap(std::move(dataSpans)))
            return mapReadErr;
        sortByTypeAndID(resources);
        out = std::move(resources);
        return noErr;
    }

  private:
    OSErr readReference(std::size_t at, std::size_t nameList, Resource& resource, Span& dataSpan) {
        const UInt8* reference = &mMap[at];
        resource.id = static_cast<SInt16>(BigEndian::Read16(reference));
        UInt16 nameOffset = BigEndian::Read16(reference + 2);
        resource.attributes = reference[4];
        std::size_t dataOffset = BigEndian::Read24(reference + 5);

        if (nameOffset != kNoName) {
            std::size_t name = nameList + nameOffset;
            // The length byte must lie inside the map before it is read, and then so must the text
            // it announces: a length of 5 at offset 100 needs a map of at least 106 bytes.
            if (name >= mMap.size() || name + 1 + mMap[name] > mMap.size())
                return mapReadErr;
            resource.name.emplace(reinterpret_cast<const char*>(&mMap[name + 1]), mMap[name]);
        }
        if (dataOffset + 4 > mData.size())
            return mapReadErr;
        UInt64 length = BigEndian::Read32(&mData[dataOffset]);
        // A resource's data is a four-byte length, then the bytes. The 64-bit sum can't wrap, even
        // for a length of 0xFFFFFFFF.
        if (dataOffset + 4 + length > mData.size())
            return mapReadErr;
        auto bytes = mData.subspan(dataOffset + 4, static_cast<std::size_t>(length));
        resource.data.assign(bytes.begin(), bytes.end());
        dataSpan = {dataOffset, dataOffset + 4 + length};
        return noErr;
    }

    std::span<const UInt8> mData;
    std::span<const UInt8> mMap;
};

void writeHeader(UInt8* at, UInt32 dataLength, UInt32 mapOffset, UInt32 mapLength) {
    BigEndian::Write32(at, kDataAreaOffset);
    BigEndian::Write32(at + 4, mapOffset);
    BigEndian::Write32(at + 8, dataLength);
    BigEndian::Write32(at + 12, mapLength);
}

} // namespace

OSErr Parse(std::span<const UInt8> fork, std::vector<Resource>& out) {
    if (fork.size() < kHeaderSize)
        return mapReadErr;
    // Held in 64 bits so that offset plus length can't wrap round and pass as less than the fork's
    // size.
    UInt64 dataOffset = BigEndian::Read32(&fork[0]);
    UInt64 mapOffset = BigEndian::Read32(&fork[4]);
    UInt64 dataLength = BigEndian::Read32(&fork[8]);
    UInt64 mapLength = BigEndian::Read32(&fork[12]);
    if (dataOffset < kHeaderSize || dataOffset + dataLength > fork.size())
        return mapReadErr;
    if (mapOffset < kHeaderSize || mapOffset + mapLength > fork.size())
        return mapReadErr;
    if (anyOverlap({{dataOffset, dataOffset + dataLength}, {mapOffset, mapOffset + mapLength}}))
        return mapReadErr;
    MapReader reader(fork.subspan(dataOffset, dataLength), fork.subspan(mapOffset, mapLength));
    return reader.read(out);
}

OSErr Serialize(std::vector<Resource> resources, std::vector<UInt8>& out) {
    // Sorting first puts the resources of a type side by side, so they can be counted as runs and
    // the references appended below already form one list per type.
    sortByTypeAndID(resources);
    std::vector<std::pair<ResType, std::size_t>> types; // type and its resource count
    for (const Resource& resource : resources) {
        if (types.empty() || types.back().first != resource.type)
            types.push_back({resource.type, 0});
        ++types.back().second;
    }

    std::vector<UInt8> data;
    std::vector<UInt8> names;
    std::vector<UInt8> references;
    for (const Resource& resource : resources) {
        // Checked before each resource is appended, because the limits are on where its data and
        // name start; the last one may run past them.
        if (data.size() > kMaxDataOffset || names.size() >= kNoName)
            return writErr;
        BigEndian::Append16(references, static_cast<UInt16>(resource.id));
        if (resource.name) {
            BigEndian::Append16(references, static_cast<UInt16>(names.size()));
            // A Pascal string has one length byte, so longer names are cut to 255 bytes.
            std::size_t length = std::min<std::size_t>(resource.name->size(), 255);
            names.push_back(static_cast<UInt8>(length));
            names.insert(names.end(), resource.name->begin(), resource.name->begin() + length);
        } else {
            BigEndian::Append16(references, kNoName);
        }
        references.push_back(resource.attributes & ~kResChangedAttribute);
        references.resize(references.size() + 3);
        BigEndian::Write24(&references[references.size() - 3], static_cast<UInt32>(data.size()));
        BigEndian::Append32(references, 0);
        BigEndian::Append32(data, static_cast<UInt32>(resource.data.size()));
        data.insert(data.end(), resource.data.begin(), resource.data.end());
    }

    std::size_t typeListSize = 2 + kTypeEntrySize * types.size();
    std::size_t nameListOffset = kMapHeaderSize + typeListSize + references.size();
    std::size_t mapLength = nameListOffset + names.size();
    // The name list follows the reference lists, so if its offset fits 16 bits, their offsets and
    // the counts do too.
    if (nameListOffset > 0xFFFF || data.size() > UINT32_MAX - kDataAreaOffset - mapLength)
        return writErr;
    UInt32 mapOffset = static_cast<UInt32>(kDataAreaOffset + data.size());

    std::vector<UInt8> fork(kDataAreaOffset);
    writeHeader(fork.data(), static_cast<UInt32>(data.size()), mapOffset,
                static_cast<UInt32>(mapLength));
    fork.insert(fork.end(), data.begin(), data.end());

    std::size_t mapStart = fork.size();
    fork.resize(mapStart + kMapHeaderSize);
    // The map begins with a copy of the fork's header; the resize has zeroed the fields between
    // that copy and the two offsets.
    writeHeader(&fork[mapStart], static_cast<UInt32>(data.size()), mapOffset,
                static_cast<UInt32>(mapLength));
    BigEndian::Write16(&fork[mapStart + 24], static_cast<UInt16>(kMapHeaderSize));
    BigEndian::Write16(&fork[mapStart + 26], static_cast<UInt16>(nameListOffset));
    // With no types this stores 0xFFFF, which Parse reads back as zero types.
    BigEndian::Append16(fork, static_cast<UInt16>(types.size() - 1));
    // With two types, the type list takes 2 + 8 * 2 = 18 bytes, where the first type's references
    // start; if that type has three resources, the second's start at 18 + 12 * 3 = 54.
    std::size_t referenceListOffset = typeListSize;
    for (auto [type, count] : types) {
        BigEndian::Append32(fork, type);
        BigEndian::Append16(fork, static_cast<UInt16>(count - 1));
        BigEndian::Append16(fork, static_cast<UInt16>(referenceListOffset));
        referenceListOffset += kReferenceSize * count;
    }
    fork.insert(fork.end(), references.begin(), references.end());
    fork.insert(fork.end(), names.begin(), names.end());
    out = std::move(fork);
    return noErr;
}

} // namespace ResourceFork
