// Alias data to paths and back.
#include "fssupport/AliasData.h"

#include "FSSupportTestSupport.h"

#include "CarbonCore/Aliases.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

NSString q(const std::string& path) {
    return QString::fromStdString(path);
}

} // namespace

// A round trip for a file and a folder, under each way of resolving: without flags, without user
// interface, and with the file ID tried first. The file's name holds a colon, a space and a letter
// outside ASCII, which all have to survive.
TEST(AliasData, PathsMakeRecordsThatResolveBackToThem) {
    ScratchFolder scratch;
    std::string file = scratch.makeFile("a file: with ünicode");
    std::string folder = scratch.makeFolder("folder");

    for (const std::string& path : {file, folder}) {
        std::optional<NSData> record = pathToAliasInData(q(path));
        ASSERT_TRUE(record) << path;
        EXPECT_GT(record->size(), 150) << "at least the fixed part of a record";
        EXPECT_EQ(aliasInDataToPath(*record), q(path));
        EXPECT_EQ(aliasInDataToPathFlags(*record, kResolveAliasFileNoUI), q(path));
        EXPECT_EQ(
            aliasInDataToPathFlags(*record, kResolveAliasFileNoUI | kResolveAliasTryFileIDFirst),
            q(path));
    }
}

// A record made from a link's path is the link's: it resolves to the link, never to what the
// link points to, whether that is a file, a folder or nothing.
TEST(AliasData, ALinksPathMakesARecordOfTheLink) {
    for (const char* linkText : {"file", "folder", "nothing"}) {
        SCOPED_TRACE(linkText);
        // A new folder for each pass, since the link is created under the same name each time and
        // then moved.
        ScratchFolder scratch;
        scratch.makeFile("file", "x");
        scratch.makeFolder("folder");
        std::string link = scratch.path("link");
        // The text is stored as given and read relative to the link's own folder. The target need
        // not exist, so "nothing" makes a dangling link.
        std::filesystem::create_symlink(linkText, link);

        std::optional<NSData> record = pathToAliasInData(q(link));
        ASSERT_TRUE(record);
        EXPECT_EQ(aliasInDataToPath(*record), q(link));
        EXPECT_EQ(aliasInDataToPathFlags(*record, kResolveAliasTryFileIDFirst), q(link));
        // In "elsewhere" the link's relative text no longer reaches the file or folder it named,
        // so only a record of the link itself can give the new path.
        std::string moved = scratch.makeFolder("elsewhere") + "/moved";
        std::filesystem::rename(link, moved);
        EXPECT_EQ(aliasInDataToPath(*record), q(moved));
        EXPECT_EQ(aliasInDataToPathFlags(*record, kResolveAliasTryFileIDFirst), q(moved));
    }
}

TEST(AliasData, RecordsFollowTheirItemWhenItMoves) {
    ScratchFolder scratch;
    std::string before = scratch.makeFile("before");
    std::optional<NSData> record = pathToAliasInData(q(before));
    ASSERT_TRUE(record);
    std::string after = scratch.makeFolder("elsewhere") + "/after";
    // A rename within one file system keeps the item's identity while nothing is left at the old
    // path, so the stored path alone cannot find it.
    std::filesystem::rename(before, after);

    EXPECT_EQ(aliasInDataToPath(*record), q(after));
    EXPECT_EQ(aliasInDataToPathFlags(*record, kResolveAliasTryFileIDFirst), q(after));
}

TEST(AliasData, ATildePathNamesTheItemInTheHomeFolder) {
    ScratchFolder scratch;
    std::string home = scratch.makeFolder("home");
    std::string file = scratch.makeFile("home/in home");
    // Declared after the scratch folder and therefore destroyed before it: HOME has its former
    // value again by the time the folder is removed.
    ScopedEnvironment scopedHome("HOME", home);

    std::optional<NSData> record = pathToAliasInData("~/in home");
    ASSERT_TRUE(record);
    // The tilde is expanded when the record is made, so resolving gives the full path and not the
    // short form.
    EXPECT_EQ(aliasInDataToPath(*record), q(file));
}

// Covers both directions: a missing item or an empty path makes no record, and a valid record
// gives no path once its item is deleted.
TEST(AliasData, NoItemNoRecordNoPath) {
    ScratchFolder scratch;
    EXPECT_EQ(pathToAliasInData(q(scratch.path("missing"))), std::nullopt);
    EXPECT_EQ(pathToAliasInData(""), std::nullopt);

    std::string gone = scratch.makeFile("gone");
    std::optional<NSData> record = pathToAliasInData(q(gone));
    ASSERT_TRUE(record);
    std::filesystem::remove(gone);
    EXPECT_EQ(aliasInDataToPath(*record), std::nullopt);
    EXPECT_EQ(aliasInDataToPathFlags(*record, kResolveAliasFileNoUI), std::nullopt);
    EXPECT_EQ(aliasInDataToPathFlags(*record, kResolveAliasTryFileIDFirst), std::nullopt);
}

// Each input fails differently: no bytes, text, a record cut short, and a complete record whose
// size field is wrong.
TEST(AliasData, BytesThatAreNoRecordGiveNoPath) {
    ScratchFolder scratch;
    std::optional<NSData> record = pathToAliasInData(q(scratch.makeFile("x")));
    ASSERT_TRUE(record);
    // 100 bytes end inside the fixed part, which is about 150 bytes long.
    NSData truncated = record->left(100);
    NSData claimsMore = *record;
    // Byte 4 is the high byte of the record's two-byte size, after the four-byte user type. With
    // 0x7f there the record claims at least 0x7F00, or 32512, bytes, far more than it holds.
    claimsMore[4] = '\x7f';
    for (const NSData& bytes : {NSData(), NSData("not an alias record"), truncated, claimsMore})
        EXPECT_EQ(aliasInDataToPath(bytes), std::nullopt) << bytes.size();
}
