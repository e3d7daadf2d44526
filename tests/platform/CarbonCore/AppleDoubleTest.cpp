/*
 * Checks the AppleDouble sidecar format in both directions: Serialize against fixed byte offsets,
 * Parse against handmade, corrupt and randomly damaged input. A Sidecar holds the Finder
 * information, attributes, unknown entries and resource fork, and a round trip must give all of
 * them back. Helpers build the bytes of bad headers and entry tables, or patch a valid sidecar, so
 * that each refusal has a known cause. A refused parse must give ioErr and leave the caller's
 * resource fork alone.
 */
#include "AppleDouble.h"
#include "BigEndian.h"

#include "CarbonCore/MacErrors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using AppleDouble::Sidecar;

namespace {

// Reads four big-endian bytes; offset + 4 must not exceed the size, since indexing a vector checks
// nothing.
UInt32 at32(const std::vector<UInt8>& bytes, std::size_t offset) {
    return BigEndian::Read32(&bytes[offset]);
}

UInt16 at16(const std::vector<UInt8>& bytes, std::size_t offset) {
    return BigEndian::Read16(&bytes[offset]);
}

// Fills each part at least once, with odd and even value lengths and a nonzero attribute flag, so
// that a part lost or shifted shows in a round trip.
Sidecar sidecarWithEverything() {
    Sidecar sidecar;
    const char finderInfo[] = "TEXTttxt\x84\x00";
    // Ten bytes are type, creator and two flag bytes; the count is explicit because the last of
    // them is zero, and it leaves out the literal's terminator.
    std::memcpy(sidecar.finderInfo.data(), finderInfo, 10);
    sidecar.finderInfo[24] = 0x01;
    sidecar.attributes.push_back({"com.apple.quarantine", 0, {'q', '1'}});
    sidecar.attributes.push_back({"user.x", 3, {1, 2, 3, 4, 5}});
    sidecar.otherEntries.push_back({4, {'h', 'i'}});
    sidecar.resourceFork = {9, 8, 7, 6, 5};
    return sidecar;
}

} // namespace

TEST(AppleDouble, LayoutIsWhatMacOSXWrites) {
    Sidecar sidecar;
    sidecar.finderInfo[0] = 'T';
    sidecar.finderInfo[8] = 0x04;
    sidecar.resourceFork.assign(286, 0xAB);
    std::vector<UInt8> bytes = AppleDouble::Serialize(sidecar);

    // The fork starts at 120: 26 header bytes and two descriptors of 12 make 50, the Finder
    // information ends at 82, padding brings it to 84, and the attribute header takes 36.
    ASSERT_EQ(bytes.size(), 120u + 286u);
    EXPECT_EQ(at32(bytes, 0), 0x00051607u);
    EXPECT_EQ(at32(bytes, 4), 0x00020000u);
    EXPECT_EQ(std::memcmp(&bytes[8], "Mac OS X        ", 16), 0);
    EXPECT_EQ(at16(bytes, 24), 2);
    // Finder information first, at 50, running to the resource fork; the fork last.
    EXPECT_EQ(at32(bytes, 26), 9u);
    EXPECT_EQ(at32(bytes, 30), 50u);
    // The entry covers more than the 32 bytes of Finder information: 120 - 50 = 70, so the padding
    // and the attribute header count as part of it.
    EXPECT_EQ(at32(bytes, 34), 70u);
    EXPECT_EQ(at32(bytes, 38), 2u);
    EXPECT_EQ(at32(bytes, 42), 120u);
    EXPECT_EQ(at32(bytes, 46), 286u);
    EXPECT_EQ(bytes[50], 'T');
    EXPECT_EQ(bytes[58], 0x04);
    // The empty attribute header at 84 after two bytes of padding.
    EXPECT_EQ(at16(bytes, 82), 0);
    EXPECT_EQ(at32(bytes, 84), 'ATTR');
    EXPECT_EQ(at32(bytes, 88), 0u);
    EXPECT_EQ(at32(bytes, 92), 120u);
    EXPECT_EQ(at32(bytes, 96), 120u);
    EXPECT_EQ(at32(bytes, 100), 0u);
    EXPECT_EQ(at16(bytes, 116), 0);
    EXPECT_EQ(at16(bytes, 118), 0);
    EXPECT_EQ(bytes[120], 0xAB);
}

TEST(AppleDouble, EmptyResourceForkIsStillAnEntry) {
    Sidecar sidecar;
    sidecar.finderInfo[8] = 0x80;
    std::vector<UInt8> bytes = AppleDouble::Serialize(sidecar);
    ASSERT_EQ(bytes.size(), 120u);
    EXPECT_EQ(at16(bytes, 24), 2);
    EXPECT_EQ(at32(bytes, 38), 2u);
    // The empty fork still gets an offset, which is the end of the file.
    EXPECT_EQ(at32(bytes, 42), 120u);
    EXPECT_EQ(at32(bytes, 46), 0u);
}

TEST(AppleDouble, AttributesAreLaidOutAfterTheirHeader) {
    Sidecar sidecar;
    sidecar.attributes.push_back({"ab", 7, {'x', 'y', 'z'}});
    std::vector<UInt8> bytes = AppleDouble::Serialize(sidecar);
    // One entry: 11 fixed bytes + "ab\0", padded to 16; data starts at 136.
    EXPECT_EQ(at32(bytes, 96), 136u);
    EXPECT_EQ(at32(bytes, 100), 3u);
    EXPECT_EQ(at16(bytes, 118), 1);
    EXPECT_EQ(at32(bytes, 120), 136u);
    EXPECT_EQ(at32(bytes, 124), 3u);
    EXPECT_EQ(at16(bytes, 128), 7);
    // The name length counts the terminating zero, so "ab" is stored as 3, and the comparison
    // below covers that zero too.
    EXPECT_EQ(bytes[130], 3);
    EXPECT_EQ(std::memcmp(&bytes[131], "ab", 3), 0);
    EXPECT_EQ(std::memcmp(&bytes[136], "xyz", 3), 0);
    // Values aren't padded at the end: 136 + 3 = 139 is the end of the attributes and the start of
    // the fork at once.
    EXPECT_EQ(at32(bytes, 92), 139u);
    EXPECT_EQ(at32(bytes, 42), 139u);
    EXPECT_EQ(at32(bytes, 34), 139u - 50u);
}

TEST(AppleDouble, RoundTripKeepsEveryPart) {
    Sidecar original = sidecarWithEverything();
    std::vector<UInt8> bytes = AppleDouble::Serialize(original);
    Sidecar read;
    ASSERT_EQ(AppleDouble::Parse(bytes, read), noErr);
    EXPECT_EQ(read, original);
    // Writing what was read must give the same bytes, which also covers the order of entries and
    // attributes.
    EXPECT_EQ(AppleDouble::Serialize(read), bytes);
    // The unknown entry sits between the Finder information and the fork, which stays last.
    EXPECT_EQ(at16(bytes, 24), 3);
    EXPECT_EQ(at32(bytes, 26), 9u);
    // Three descriptors move the first entry to 26 + 3 * 12 = 62.
    EXPECT_EQ(at32(bytes, 30), 62u);
    EXPECT_EQ(at32(bytes, 38), 4u);
    EXPECT_EQ(at32(bytes, 50), 2u);
}

TEST(AppleDouble, ShortFinderInfoFromOtherWritersReadsAsZeroPadded) {
    std::vector<UInt8> bytes;
    BigEndian::Append32(bytes, 0x00051607);
    BigEndian::Append32(bytes, 0x00020000);
    // Leaves the 16 filler bytes zero instead of naming a system, so Parse must not insist on
    // their text.
    bytes.resize(24);
    BigEndian::Append16(bytes, 1);
    BigEndian::Append32(bytes, 9);
    // One descriptor ends at 26 + 12 = 38, where the data starts. It is 4 bytes long instead of
    // 32, and the missing rest must read as zero.
    BigEndian::Append32(bytes, 38);
    BigEndian::Append32(bytes, 4);
    bytes.insert(bytes.end(), {'A', 'P', 'P', 'L'});
    Sidecar read;
    ASSERT_EQ(AppleDouble::Parse(bytes, read), noErr);
    EXPECT_EQ(read.finderInfo[0], 'A');
    EXPECT_EQ(read.finderInfo[4], 0);
    EXPECT_TRUE(read.resourceFork.empty());
}

TEST(AppleDouble, IsEmptyOnlyWithoutAnyContent) {
    EXPECT_TRUE(Sidecar{}.isEmpty());
    Sidecar withFork;
    // A single zero byte still makes a fork: its length counts, not its value. For the Finder
    // information below it is the other way round, and even the last of the 32 bytes counts once
    // it is nonzero.
    withFork.resourceFork = {0};
    EXPECT_FALSE(withFork.isEmpty());
    Sidecar withFlags;
    withFlags.finderInfo[31] = 1;
    EXPECT_FALSE(withFlags.isEmpty());
}

namespace {

struct CorruptCase {
    const char* what;
    std::vector<UInt8> bytes;
};

// Makes the 26 bytes before the descriptor table. The count is written as given, whether or not
// descriptors follow.
std::vector<UInt8> Header(UInt32 magic, UInt32 version, UInt16 count) {
    std::vector<UInt8> bytes;
    BigEndian::Append32(bytes, magic);
    BigEndian::Append32(bytes, version);
    bytes.resize(24, ' ');
    BigEndian::Append16(bytes, count);
    return bytes;
}

// Writes the descriptors unchecked and fills up with zeros to the given size. A size smaller than
// the table doesn't cut it, so a short table needs a false count instead.
std::vector<UInt8> withEntries(std::vector<std::array<UInt32, 3>> entries, std::size_t size) {
    std::vector<UInt8> bytes = Header(0x00051607, 0x00020000, static_cast<UInt16>(entries.size()));
    for (auto [id, offset, length] : entries) {
        BigEndian::Append32(bytes, id);
        BigEndian::Append32(bytes, offset);
        BigEndian::Append32(bytes, length);
    }
    bytes.resize(std::max(bytes.size(), size));
    return bytes;
}

// Changes a copy, and always four bytes, so neighbouring fields are overwritten too. Value 5 at
// 116 sets the flags to 0 and the count to 5; value 0 at 128 clears the attribute's flags, its
// name length and the first letter of its name.
std::vector<UInt8> patched(std::vector<UInt8> bytes, std::size_t offset, UInt32 value) {
    BigEndian::Write32(&bytes[offset], value);
    return bytes;
}

std::vector<UInt8> validWithAttribute() {
    Sidecar sidecar;
    sidecar.attributes.push_back({"ab", 0, {'x', 'y', 'z'}});
    return AppleDouble::Serialize(sidecar);
}

} // namespace

TEST(AppleDouble, CorruptHeadersAreRefusedWithAStatus) {
    // The numbers keep other faults out. Sixteen descriptors end at 26 + 16 * 12 = 218, well
    // before the data at 400, so only their number is wrong. The patched table claims two
    // descriptors, which need 50 bytes of the 38 there are. 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32
    // bits, which would pass a plain check against the size of 100.
    std::vector<CorruptCase> cases = {
        {"empty file", {}},
        {"shorter than the header", std::vector<UInt8>(25, 0)},
        {"bad magic", Header(0x12345678, 0x00020000, 0)},
        {"AppleSingle magic", Header(0x00051600, 0x00020000, 0)},
        {"version 1", Header(0x00051607, 0x00010000, 0)},
        {"sixteen entries", withEntries(std::vector<std::array<UInt32, 3>>(16, {4, 400, 0}), 500)},
        {"descriptor table past the end", patched(withEntries({{9, 38, 0}}, 38), 24, 0x00020000)},
        {"entry inside the descriptor table", withEntries({{9, 30, 32}}, 100)},
        {"entry past the end", withEntries({{9, 50, 32}, {2, 82, 100}}, 120)},
        {"offset plus length wraps", withEntries({{2, 0xFFFFFFF0, 0x20}}, 100)},
        {"overlapping entries", withEntries({{9, 50, 32}, {2, 70, 20}}, 120)},
        {"two Finder info entries", withEntries({{9, 50, 32}, {9, 82, 32}}, 120)},
        {"attribute count past the entry", patched(validWithAttribute(), 116, 0x00000005)},
        {"attribute value outside the entry", patched(validWithAttribute(), 120, 0x00001000)},
        {"attribute value before the entry", patched(validWithAttribute(), 120, 10)},
        {"attribute with an empty name", patched(validWithAttribute(), 128, 0)},
    };
    for (const CorruptCase& corrupt : cases) {
        Sidecar read;
        // Puts a marker in the output, so a parser that clears or fills the fork before it refuses
        // the input is noticed.
        read.resourceFork = {42};
        EXPECT_EQ(AppleDouble::Parse(corrupt.bytes, read), ioErr) << corrupt.what;
        EXPECT_EQ(read.resourceFork, std::vector<UInt8>{42}) << corrupt.what;
    }
}

TEST(AppleDouble, MutatedSidecarsAreReadOrRefusedNeverOverrun) {
    const std::vector<UInt8> valid = AppleDouble::Serialize(sidecarWithEverything());
    std::mt19937 random(1607);
    // Counts the accepted rounds, because the checks behind the early exit would prove nothing if
    // each damaged copy were refused.
    int accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        std::vector<UInt8> bytes = valid;
        int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i)
            bytes[random() % bytes.size()] = static_cast<UInt8>(random());
        if (random() % 8 == 0)
            bytes.resize(random() % bytes.size());
        Sidecar read;
        OSErr status = AppleDouble::Parse(bytes, read);
        ASSERT_TRUE(status == noErr || status == ioErr) << status;
        if (status != noErr)
            continue;
        ++accepted;
        Sidecar again;
        // Whatever Parse accepts must be writable in a form that Parse accepts again; after that
        // only the forks are compared.
        EXPECT_EQ(AppleDouble::Parse(AppleDouble::Serialize(read), again), noErr);
        EXPECT_EQ(again.resourceFork, read.resourceFork);
    }
    EXPECT_GT(accepted, 0);
}

TEST(AppleDouble, TooManyUnknownEntriesKeepTheFirstThatFit) {
    Sidecar sidecar;
    // Fifteen unknown entries, with IDs 100 to 114. Finder information and fork take two places,
    // so 13 are kept, which makes 15 in all; the corrupt cases show that sixteen are refused.
    for (UInt32 id = 100; id < 115; ++id)
        sidecar.otherEntries.push_back({id, {static_cast<UInt8>(id)}});
    Sidecar read;
    ASSERT_EQ(AppleDouble::Parse(AppleDouble::Serialize(sidecar), read), noErr);
    ASSERT_EQ(read.otherEntries.size(), 13u);
    EXPECT_EQ(read.otherEntries.front().id, 100u);
}
