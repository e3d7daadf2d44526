// Alias data to paths and back.
#include "fssupport/AliasData.h"

#include "FSSupportTestSupport.h"

#include "CarbonCore/Aliases.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

NSString Q(const std::string& path) {
    return QString::fromStdString(path);
}

} // namespace

TEST(AliasData, PathsMakeRecordsThatResolveBackToThem) {
    ScratchFolder scratch;
    std::string file = scratch.makeFile("a file: with ünicode");
    std::string folder = scratch.makeFolder("folder");

    for (const std::string& path : {file, folder}) {
        std::optional<NSData> record = pathToAliasInData(Q(path));
        ASSERT_TRUE(record) << path;
        EXPECT_GT(record->size(), 150) << "at least the fixed part of a record";
        EXPECT_EQ(aliasInDataToPath(*record), Q(path));
        EXPECT_EQ(aliasInDataToPathFlags(*record, kResolveAliasFileNoUI), Q(path));
        EXPECT_EQ(
            aliasInDataToPathFlags(*record, kResolveAliasFileNoUI | kResolveAliasTryFileIDFirst),
            Q(path));
    }
}

// A record made from a link's path is the link's: it resolves to the link, never to what the
// link points to, whether that is a file, a folder or nothing.
TEST(AliasData, ALinksPathMakesARecordOfTheLink) {
    for (const char* linkText : {"file", "folder", "nothing"}) {
        SCOPED_TRACE(linkText);
        ScratchFolder scratch;
        scratch.makeFile("file", "x");
        scratch.makeFolder("folder");
        std::string link = scratch.path("link");
        std::filesystem::create_symlink(linkText, link);

        std::optional<NSData> record = pathToAliasInData(Q(link));
        ASSERT_TRUE(record);
        EXPECT_EQ(aliasInDataToPath(*record), Q(link));
        EXPECT_EQ(aliasInDataToPathFlags(*record, kResolveAliasTryFileIDFirst), Q(link));
        std::string moved = scratch.makeFolder("elsewhere") + "/moved";
        std::filesystem::rename(link, moved);
        EXPECT_EQ(aliasInDataToPath(*record), Q(moved));
        EXPECT_EQ(aliasInDataToPathFlags(*record, kResolveAliasTryFileIDFirst), Q(moved));
    }
}

TEST(AliasData, RecordsFollowTheirItemWhenItMoves) {
    ScratchFolder scratch;
    std::string before = scratch.makeFile("before");
    std::optional<NSData> record = pathToAliasInData(Q(before));
    ASSERT_TRUE(record);
    std::string after = scratch.makeFolder("elsewhere") + "/after";
    std::filesystem::rename(before, after);

    EXPECT_EQ(aliasInDataToPath(*record), Q(after));
    EXPECT_EQ(aliasInDataToPathFlags(*record, kResolveAliasTryFileIDFirst), Q(after));
}

TEST(AliasData, ATildePathNamesTheItemInTheHomeFolder) {
    ScratchFolder scratch;
    std::string home = scratch.makeFolder("home");
    std::string file = scratch.makeFile("home/in home");
    ScopedEnvironment scopedHome("HOME", home);

    std::optional<NSData> record = pathToAliasInData("~/in home");
    ASSERT_TRUE(record);
    EXPECT_EQ(aliasInDataToPath(*record), Q(file));
}

TEST(AliasData, NoItemNoRecordNoPath) {
    ScratchFolder scratch;
    EXPECT_EQ(pathToAliasInData(Q(scratch.path("missing"))), std::nullopt);
    EXPECT_EQ(pathToAliasInData(""), std::nullopt);

    std::string gone = scratch.makeFile("gone");
    std::optional<NSData> record = pathToAliasInData(Q(gone));
    ASSERT_TRUE(record);
    std::filesystem::remove(gone);
    EXPECT_EQ(aliasInDataToPath(*record), std::nullopt);
    EXPECT_EQ(aliasInDataToPathFlags(*record, kResolveAliasFileNoUI), std::nullopt);
    EXPECT_EQ(aliasInDataToPathFlags(*record, kResolveAliasTryFileIDFirst), std::nullopt);
}

TEST(AliasData, BytesThatAreNoRecordGiveNoPath) {
    ScratchFolder scratch;
    std::optional<NSData> record = pathToAliasInData(Q(scratch.makeFile("x")));
    ASSERT_TRUE(record);
    NSData truncated = record->left(100);
    NSData claimsMore = *record;
    claimsMore[4] = '\x7f';
    for (const NSData& bytes : {NSData(), NSData("not an alias record"), truncated, claimsMore})
        EXPECT_EQ(aliasInDataToPath(bytes), std::nullopt) << bytes.size();
}
