/*
 * Checks the writer and the reader of resource forks against each other and against fixed byte
 * offsets. Serialize lays out a 256-byte header area, the data area and then a map of types,
 * references and names, sorted by type and ID. Parse reads a fork back in that same order even
 * when its map is not sorted. The later tests patch single fields of a valid fork and expect
 * mapReadErr, or change random bytes and accept either a clean read or that refusal.
 */
#include "ResourceFork.h"
#include "BigEndian.h"
#include "UnsortedFork.h"

#include "CarbonCore/MacErrors.h"

#include <gtest/gtest.h>

#include <random>

using ResourceFork::Resource;

namespace {

UInt32 at32(const std::vector<UInt8>& bytes, std::size_t offset) {
    return BigEndian::Read32(&bytes[offset]);
}

UInt16 at16(const std::vector<UInt8>& bytes, std::size_t offset) {
    return BigEndian::Read16(&bytes[offset]);
}

std::vector<UInt8> write(const std::vector<Resource>& resources) {
    std::vector<UInt8> fork;
    EXPECT_EQ(ResourceFork::Serialize(resources, fork), noErr);
    return fork;
}

// Listed out of order, with no name, a real name and an empty name, and with the attribute bit
// 0x02, which does not survive a round trip. Sorted they are STR -1, STR 128, alis 0 and icns
// -16455.
std::vector<Resource> sampleResources() {
    return {
        {'icns', -16455, std::nullopt, 0, {'i', 'c', 'n', 's'}},
        {'alis', 0, std::nullopt, 0, {1, 2, 3}},
        {'STR ', 128, std::string("Greeting"), 0x20, {'h', 'i'}},
        {'STR ', -1, std::string(""), 0x02, {}},
    };
}

} // namespace

TEST(ResourceFork, EmptyForkIsTheCanonical286Bytes) {
    std::vector<UInt8> fork = write({});
    ASSERT_EQ(fork.size(), 286u);
    EXPECT_EQ(at32(fork, 0), 256u);
    EXPECT_EQ(at32(fork, 4), 256u);
    EXPECT_EQ(at32(fork, 8), 0u);
    EXPECT_EQ(at32(fork, 12), 30u);
    EXPECT_EQ(at32(fork, 256), 256u); // header copy
    EXPECT_EQ(at32(fork, 268), 30u);
    EXPECT_EQ(at32(fork, 272), 0u); // next map
    EXPECT_EQ(at16(fork, 276), 0);  // file reference
    EXPECT_EQ(at16(fork, 278), 0);  // attributes
    EXPECT_EQ(at16(fork, 280), 28);
    EXPECT_EQ(at16(fork, 282), 30);
    // Counts are stored less one, so zero types read as 0xFFFF.
    EXPECT_EQ(at16(fork, 284), 0xFFFF);
    // Starts with one element, so the check below shows that Parse replaces old contents.
    std::vector<Resource> read{{}};
    ASSERT_EQ(ResourceFork::Parse(fork, read), noErr);
    EXPECT_TRUE(read.empty());
}

TEST(ResourceFork, LayoutFollowsThePublishedOffsets) {
    std::vector<UInt8> fork =
        write({{'alis', 0, std::nullopt, 0, {1, 2, 3}}, {'icns', -16455, std::nullopt, 0, {9}}});
    // Data: 'alis' 0 at 0 (4 + 3 bytes), 'icns' at 7 (4 + 1 bytes); the map follows at 256 + 12.
    EXPECT_EQ(at32(fork, 8), 12u);
    ASSERT_EQ(at32(fork, 4), 268u);
    const std::size_t map = 268;
    EXPECT_EQ(at32(fork, 256), 3u);
    EXPECT_EQ(at32(fork, 263), 1u);
    // The fields before the type list, the type count, two type entries of 8 bytes and two
    // references of 12 make 28 + 2 + 16 + 24 = 70. Neither resource has a name, so the fork ends
    // there, at 268 + 70 = 338.
    std::size_t nameList = 28 + 2 + 8 * 2 + 12 * 2;
    EXPECT_EQ(at32(fork, 12), nameList);
    EXPECT_EQ(at16(fork, map + 26), nameList);
    EXPECT_EQ(at16(fork, map + 28), 1); // two types
    EXPECT_EQ(at32(fork, map + 30), 'alis');
    EXPECT_EQ(at16(fork, map + 34), 0);      // one resource
    EXPECT_EQ(at16(fork, map + 36), 2 + 16); // its list after both type entries
    EXPECT_EQ(at32(fork, map + 38), 'icns');
    // List offsets count from the type list, not from the map: 18 for alis, then 12 more for its
    // one reference gives 30.
    EXPECT_EQ(at16(fork, map + 44), 2 + 16 + 12);
    std::size_t icnsReference = map + 28 + 2 + 16 + 12;
    EXPECT_EQ(static_cast<SInt16>(at16(fork, icnsReference)), -16455);
    EXPECT_EQ(at16(fork, icnsReference + 2), 0xFFFF);
    EXPECT_EQ(fork[icnsReference + 4], 0);
    EXPECT_EQ(BigEndian::Read24(&fork[icnsReference + 5]), 7u);
    EXPECT_EQ(fork.size(), map + nameList);
}

TEST(ResourceFork, RoundTripSortsAndClearsTheChangedBit) {
    std::vector<UInt8> fork = write(sampleResources());
    std::vector<Resource> read;
    ASSERT_EQ(ResourceFork::Parse(fork, read), noErr);
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read[0].type, static_cast<ResType>('STR '));
    EXPECT_EQ(read[0].id, -1);
    EXPECT_EQ(read[0].attributes, 0);
    // An empty name must not turn into no name.
    EXPECT_EQ(read[0].name, std::string(""));
    EXPECT_EQ(read[1].id, 128);
    EXPECT_EQ(read[1].name, std::string("Greeting"));
    EXPECT_EQ(read[1].attributes, 0x20);
    EXPECT_EQ(read[2].type, static_cast<ResType>('alis'));
    EXPECT_EQ(read[3].type, static_cast<ResType>('icns'));
    EXPECT_EQ(read[3].data, (std::vector<UInt8>{'i', 'c', 'n', 's'}));
    // Writing what was read gives the same bytes, since the order is settled and the changed bit
    // is gone after the first pass.
    EXPECT_EQ(write(read), fork);
}

TEST(ResourceFork, MapsInAnyOrderReadSorted) {
    const std::vector<Resource> resources = {
        {'STR ', 1, std::string("one"), 0, {'1'}},
        {'STR ', 2, std::nullopt, 0, {'2', '2'}},
        {'STR ', 7, std::string("seven"), 0x20, {'7'}},
        {'icns', -16455, std::nullopt, 0, {'i'}},
        {'icns', 3, std::nullopt, 0, {}},
    };
    const struct {
        const char* what;
        MapOrder order;
    } cases[] = {
        {"types listed icns before STR", MapOrder::TypesReversed},
        {"IDs listed 7, 2, 1", MapOrder::IDsReversed},
        {"types and IDs reversed", MapOrder::BothReversed},
    };
    for (const auto& c : cases) {
        std::vector<UInt8> fork = UnsortedFork(resources, c.order);
        // Guards the case itself: had UnsortedFork produced the sorted layout, the read would
        // prove nothing about sorting.
        ASSERT_NE(fork, write(resources)) << c.what;
        std::vector<Resource> read;
        ASSERT_EQ(ResourceFork::Parse(fork, read), noErr) << c.what;
        EXPECT_EQ(read, resources) << c.what;
        EXPECT_EQ(write(read), write(resources)) << c.what;
    }
}

TEST(ResourceFork, DataPastTwentyFourBitOffsetsCantBeWritten) {
    // The first data takes 4 + 0x1000000 bytes, so the second would start at 0x1000004, past the
    // 0xFFFFFF that a 3-byte offset can hold.
    std::vector<Resource> resources{{'big ', 1, std::nullopt, 0, std::vector<UInt8>(0x1000000)},
                                    {'big ', 2, std::nullopt, 0, {1}}};
    std::vector<UInt8> fork;
    EXPECT_EQ(ResourceFork::Serialize(resources, fork), writErr);
    EXPECT_TRUE(fork.empty());
}

namespace {

struct CorruptFork {
    const char* what;
    std::vector<UInt8> bytes;
};

// A valid fork with the 32-bit or 16-bit field at `offset` replaced.
std::vector<UInt8> patch32(std::size_t offset, UInt32 value) {
    std::vector<UInt8> fork = write(sampleResources());
    BigEndian::Write32(&fork[offset], value);
    return fork;
}

std::vector<UInt8> patch16(std::size_t offset, UInt16 value) {
    std::vector<UInt8> fork = write(sampleResources());
    BigEndian::Write16(&fork[offset], value);
    return fork;
}

std::size_t mapOffset() {
    return at32(write(sampleResources()), 4);
}

} // namespace

TEST(ResourceFork, CorruptForksAreRefusedWithMapReadErr) {
    const std::size_t map = mapOffset();
    const std::size_t typeList = map + 28;
    // Three type entries of 8 bytes follow the 2-byte count. The first reference is that of STR
    // -1, and the next one starts 12 bytes on.
    const std::size_t firstReference = typeList + 2 + 8 * 3;
    std::vector<UInt8> truncated = write(sampleResources());
    // The header still gives the full map length, which now ends one byte past the fork.
    truncated.resize(truncated.size() - 1);
    std::vector<UInt8> twoAlis = write(sampleResources());
    // The third entry is icns; renaming it alis repeats the second type.
    BigEndian::Write32(&twoAlis[typeList + 2 + 8 * 2], 'alis');

    // The patches rely on the sorted sample. Its data area is 4 + 6 + 7 + 8 = 25 bytes, so a start
    // of 0xFFFFFFF0 wraps to an end of 9 in 32 bits. The STR references span 26 to 50 from the
    // type list, so a second list at 38 lands on the reference of STR 128. Writing 0xFFFF over
    // that reference's ID makes a second -1.
    std::vector<CorruptFork> cases = {
        {"shorter than the header", std::vector<UInt8>(15, 0)},
        {"truncated map", truncated},
        {"data offset inside the header", patch32(0, 8)},
        {"data area past the end", patch32(8, 0x7FFFFFFF)},
        {"data offset wraps", patch32(0, 0xFFFFFFF0)},
        {"map past the end", patch32(12, 0x10000)},
        {"map overlaps the data", patch32(4, 258)},
        {"map too short", patch32(12, 20)},
        {"type list before the map's fields", patch16(map + 24, 4)},
        {"type list past the map", patch16(map + 24, 0xFFF0)},
        {"name list past the map", patch16(map + 26, 0xFFF0)},
        {"type count past the map", patch16(typeList, 400)},
        {"resource count past the map", patch16(typeList + 2 + 4, 900)},
        {"reference list past the map", patch16(typeList + 2 + 6, 0xFF00)},
        {"reference lists overlap", patch16(typeList + 2 + 8 + 6, 2 + 24 + 12)},
        {"reference list over the type list", patch16(typeList + 2 + 6, 0)},
        {"data offset past the data area", patch32(firstReference + 4, 0x00FFFFF0)},
        {"data length past the data area", patch32(256, 0x1000)},
        {"name past the map", patch16(firstReference + 2, 0x4000)},
        {"duplicate type", twoAlis},
        {"duplicate ID", patch16(firstReference + 12, 0xFFFF)},
        {"overlapping data", patch32(firstReference + 12 + 4, 0)},
    };
    for (const CorruptFork& corrupt : cases) {
        // Holds one resource beforehand, because a refused fork must neither empty nor extend the
        // caller's list.
        std::vector<Resource> read{{'keep', 1, std::nullopt, 0, {}}};
        EXPECT_EQ(ResourceFork::Parse(corrupt.bytes, read), mapReadErr) << corrupt.what;
        ASSERT_EQ(read.size(), 1u) << corrupt.what;
    }
}

TEST(ResourceFork, MutatedForksAreReadOrRefusedNeverOverrun) {
    const std::vector<UInt8> valid = write(sampleResources());
    // A fixed seed gives the same sequence on each run, so a failing round can be repeated.
    std::mt19937 random(199);
    int accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        std::vector<UInt8> fork = valid;
        int flips = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < flips; ++i) {
            // Mostly in the header and the map, where the offsets live.
            std::size_t at = random() % 2 ? random() % 16 : 256 + random() % (fork.size() - 256);
            fork[at] = static_cast<UInt8>(random());
        }
        if (random() % 10 == 0)
            fork.resize(random() % fork.size());
        std::vector<Resource> read;
        OSErr status = ResourceFork::Parse(fork, read);
        ASSERT_TRUE(status == noErr || status == mapReadErr) << status;
        if (status == noErr) {
            ++accepted;
            std::vector<UInt8> rewritten;
            // What Parse accepts, Serialize must be able to write. The count checked at the end
            // shows that this branch ran at least once.
            EXPECT_EQ(ResourceFork::Serialize(read, rewritten), noErr);
        }
    }
    EXPECT_GT(accepted, 0);
}
