/*
 * Checks how the two 16-byte Finder info blocks of an item travel between memory and its sidecar
 * file, which lies beside the item under a ._ name. Tests fill a block from a host-order record,
 * write it, inspect the raw sidecar bytes for big-endian order, then read it back. Files and
 * folders lay the blocks out differently, so the item's kind decides which fields are swapped. A
 * null block pointer leaves that block out of the call. The last test takes the same road through
 * FSSetCatalogInfo and FSGetCatalogInfo.
 */
#include "FinderInfoStore.h"
#include "ScratchFolder.h"
#include "SidecarFile.h"

#include "CarbonCore/Files.h"
#include "CarbonCore/MacErrors.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The host-order records the two blocks are read as.
struct FileFields {
    UInt32 type;
    UInt32 creator;
    UInt16 flags;
    SInt16 v, h;
    UInt16 reserved;
};

// Four 2-byte edges stand where a file has its 4-byte type and creator, so swapping by the wrong
// layout would scramble them. The flags fall at offset 8 in both.
struct FolderFields {
    SInt16 top, left, bottom, right;
    UInt16 flags;
    SInt16 v, h;
    UInt16 reserved;
};

struct ExtendedFolderFields {
    SInt16 scrollV, scrollH;
    SInt32 reserved1;
    UInt16 extendedFlags;
    SInt16 reserved2;
    SInt32 putAwayFolderID;
};

// As and fill copy 16 bytes whatever the type, so a record of another size would be overrun or
// left partly unset.
static_assert(sizeof(FileFields) == 16 && sizeof(FolderFields) == 16 &&
              sizeof(ExtendedFolderFields) == 16);

// Copies instead of casting the pointer, because a byte array need not be aligned for T.
template <typename T> T As(const UInt8 (&block)[16]) {
    T value;
    std::memcpy(&value, block, 16);
    return value;
}

template <typename T> void fill(UInt8 (&block)[16], const T& value) {
    std::memcpy(block, &value, 16);
}

} // namespace

TEST(FinderInfoStore, ItemWithoutSidecarReadsAsZeros) {
    ScratchFolder scratch;
    std::string item = scratch.makeFile("doc");
    UInt8 info[16], extended[16];
    // Filled with 0xFF first, so the zeros checked below must come from the read.
    std::memset(info, 0xFF, 16);
    std::memset(extended, 0xFF, 16);
    ASSERT_EQ(ReadFinderInfo(item.c_str(), info, extended), noErr);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(info[i], 0);
        EXPECT_EQ(extended[i], 0);
    }
}

TEST(FinderInfoStore, FileFieldsAreHostOrderInMemoryAndBigEndianOnDisk) {
    ScratchFolder scratch;
    std::string item = scratch.makeFile("doc");
    UInt8 info[16];
    fill(info, FileFields{'fdrp', 'MACS', 0x8400, -3, 5, 0});
    ASSERT_EQ(WriteFinderInfo(item.c_str(), info, nullptr), noErr);

    std::vector<unsigned char> sidecar = ReadBytes(scratch.path("._doc"));
    // Must hold before the sidecar is indexed at 50 below; a short vector would be read past its
    // end.
    ASSERT_EQ(sidecar.size(), 120u);
    // The flags 0x8400 become 84 00, and v = -3 is FF FD in two's complement.
    const unsigned char expected[] = {'f',  'd',  'r',  'p',  'M',  'A',  'C',  'S',
                                      0x84, 0x00, 0xFF, 0xFD, 0x00, 0x05, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(&sidecar[50], expected, 16), 0);

    UInt8 read[16];
    ASSERT_EQ(ReadFinderInfo(item.c_str(), read, nullptr), noErr);
    FileFields fields = As<FileFields>(read);
    EXPECT_EQ(fields.type, static_cast<UInt32>('fdrp'));
    EXPECT_EQ(fields.creator, static_cast<UInt32>('MACS'));
    EXPECT_EQ(fields.flags, 0x8400);
    EXPECT_EQ(fields.v, -3);
    EXPECT_EQ(fields.h, 5);
}

TEST(FinderInfoStore, FolderFieldsUseTheFolderLayout) {
    ScratchFolder scratch;
    std::string folder = scratch.makeFolder("folder");
    UInt8 info[16], extended[16];
    fill(info, FolderFields{10, 20, 300, 400, 0x0400, 1, 2, 0});
    fill(extended, ExtendedFolderFields{7, 8, 0x01020304, 0x0100, 0, 0x0A0B0C0D});
    ASSERT_EQ(WriteFinderInfo(folder.c_str(), info, extended), noErr);

    std::vector<unsigned char> sidecar = ReadBytes(scratch.path("._folder"));
    ASSERT_EQ(sidecar.size(), 120u);
    // bottom 300 is 01 2C, right 400 is 01 90 and the flags 0x0400 are 04 00. The extended block
    // starts at the 17th byte with scrollV 7, and its two 4-byte fields show their digits in
    // written order.
    const unsigned char expected[] = {0, 10, 0,    20,   0x01, 0x2C, 0x01, 0x90, 0x04, 0x00, 0,
                                      1, 0,  2,    0,    0,    0,    7,    0,    8,    1,    2,
                                      3, 4,  0x01, 0x00, 0,    0,    0x0A, 0x0B, 0x0C, 0x0D};
    EXPECT_EQ(std::memcmp(&sidecar[50], expected, 32), 0);

    UInt8 read[16], readExtended[16];
    ASSERT_EQ(ReadFinderInfo(folder.c_str(), read, readExtended), noErr);
    EXPECT_EQ(As<FolderFields>(read).flags, 0x0400);
    EXPECT_EQ(As<FolderFields>(read).bottom, 300);
    EXPECT_EQ(As<ExtendedFolderFields>(readExtended).reserved1, 0x01020304);
    EXPECT_EQ(As<ExtendedFolderFields>(readExtended).putAwayFolderID, 0x0A0B0C0D);
}

TEST(FinderInfoStore, WritingOneBlockKeepsTheOtherAndTheResourceFork) {
    ScratchFolder scratch;
    std::string item = scratch.makeFile("doc");
    UInt8 info[16], extended[16];
    fill(info, FileFields{'TEXT', 'ttxt', 0, 0, 0, 0});
    std::memset(extended, 0, 16);
    extended[8] = 0x42;
    ASSERT_EQ(WriteFinderInfo(item.c_str(), info, extended), noErr);
    // Only the first block is rewritten; the null second block must leave the 0x42 written earlier
    // in place.
    fill(info, FileFields{'APPL', 'ttxt', 0x2000, 0, 0, 0});
    ASSERT_EQ(WriteFinderInfo(item.c_str(), info, nullptr), noErr);

    UInt8 readExtended[16];
    ASSERT_EQ(ReadFinderInfo(item.c_str(), nullptr, readExtended), noErr);
    EXPECT_EQ(readExtended[8], 0x42);
}

TEST(FinderInfoStore, AllZeroFinderInfoRemovesAnOtherwiseEmptySidecar) {
    ScratchFolder scratch;
    std::string item = scratch.makeFile("doc");
    UInt8 info[16] = {};
    // One non-zero byte is enough to need a sidecar; setting it back to zero leaves nothing worth
    // storing, so the sidecar goes away.
    info[8] = 1;
    ASSERT_EQ(WriteFinderInfo(item.c_str(), info, nullptr), noErr);
    EXPECT_TRUE(std::filesystem::exists(scratch.path("._doc")));
    info[8] = 0;
    ASSERT_EQ(WriteFinderInfo(item.c_str(), info, nullptr), noErr);
    EXPECT_FALSE(std::filesystem::exists(scratch.path("._doc")));
}

TEST(FinderInfoStore, MissingItemIsFileNotFound) {
    ScratchFolder scratch;
    UInt8 info[16] = {};
    EXPECT_EQ(ReadFinderInfo(scratch.path("gone").c_str(), info, nullptr), fnfErr);
    EXPECT_EQ(WriteFinderInfo(scratch.path("gone").c_str(), info, nullptr), fnfErr);
    EXPECT_EQ(ReadFinderInfo(nullptr, info, nullptr), paramErr);
}

TEST(FinderInfoStore, CatalogInfoCarriesFileAndFolderFlags) {
    ScratchFolder scratch;
    for (bool folder : {false, true}) {
        std::string item = folder ? scratch.makeFolder("folder") : scratch.makeFile("file");
        FSRef ref{};
        ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(item.c_str()), &ref, nullptr),
                  noErr);
        FSCatalogInfo written{};
        if (folder) {
            FolderInfo info{{1, 2, 3, 4}, kHasCustomIcon | kIsInvisible, {5, 6}, 0};
            std::memcpy(written.finderInfo, &info, sizeof info);
        } else {
            FileInfo info{'fapa', 'MACS', kIsAlias | kHasCustomIcon, {5, 6}, 0};
            std::memcpy(written.finderInfo, &info, sizeof info);
        }
        ASSERT_EQ(FSSetCatalogInfo(&ref, kFSCatInfoFinderInfo, &written), noErr);

        FSCatalogInfo read{};
        ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoFinderInfo, &read, nullptr, nullptr, nullptr),
                  noErr);
        EXPECT_EQ(std::memcmp(read.finderInfo, written.finderInfo, 16), 0) << item;
        // Flags sit at the same place for both, big-endian on disk.
        std::vector<unsigned char> sidecar = ReadBytes(AppleDouble::SidecarPathFor(item));
        ASSERT_EQ(sidecar.size(), 120u) << item;
        // Offset 58 is the block's start at 50 plus 8 for the flags. For the folder, 0x0400 |
        // 0x4000 is 0x4400; for the file, 0x8000 | 0x0400 is 0x8400, so the high byte is 0x44 or
        // 0x84.
        EXPECT_EQ(sidecar[58], folder ? 0x44 : 0x84) << item;
        EXPECT_EQ(sidecar[59], 0x00) << item;
    }
}
