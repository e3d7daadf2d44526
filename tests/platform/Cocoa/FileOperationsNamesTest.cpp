// Names that a shell would mangle reach the system as they are.
#include "FileOperations.h"
#include "FileTreeTestSupport.h"
#include "RecordingObserver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <climits>

#include <sys/stat.h>

using testing::ElementsAre;

namespace {

class AwkwardNameTest : public testing::TestWithParam<const char*> {
  protected:
    // A folder of that name, holding a file of that name with its sidecar.
    std::string makeItem(const std::string& name) {
        std::string folder = scratch.path(name);
        mkdir(folder.c_str(), 0755);
        WriteFile(folder + "/" + name, "contents");
        WriteFile(folder + "/._" + name, "sidecar");
        WriteFile(scratch.path("._" + name), "folder sidecar");
        return folder;
    }

    ScratchFolder scratch;
    RecordingObserver observer;
};

TEST_P(AwkwardNameTest, CopyMoveAndRemoveWork) {
    std::string name = GetParam();
    std::string item = makeItem(name);
    std::string copy = scratch.path(name + " copy");
    std::string moved = scratch.path("-moved " + name);

    ASSERT_TRUE(FileOperations::CopyItem(observer, item, copy));
    EXPECT_EQ(ReadFile(copy + "/" + name), "contents");
    EXPECT_EQ(ReadFile(copy + "/._" + name), "sidecar");
    EXPECT_EQ(ReadFile(scratch.path("._" + name + " copy")), "folder sidecar");

    ASSERT_TRUE(FileOperations::MoveItem(observer, copy, moved));
    EXPECT_EQ(ReadFile(moved + "/" + name), "contents");
    EXPECT_EQ(ReadFile(scratch.path("._-moved " + name)), "folder sidecar");

    ASSERT_TRUE(FileOperations::RemoveItem(observer, moved));
    ASSERT_TRUE(FileOperations::RemoveItem(observer, item));
    EXPECT_TRUE(FolderEntries(scratch.root()).empty());
    EXPECT_TRUE(observer.failures.empty());
}

INSTANTIATE_TEST_SUITE_P(Names, AwkwardNameTest,
                         testing::Values("with space", "quote\"d 'and' `ticked`", "new\nline",
                                         "-leading-dash", "--", "-rf", "$(touch pwned)",
                                         "back\\slash", "tab\there", "*?[glob]", "ünïcødé",
                                         ".hidden", "trailing-space "),
                         [](const auto& info) {
                             // Test names may hold letters, digits and underscores only.
                             std::string name = "Name" + std::to_string(info.index) + "_";
                             for (char c : std::string(info.param))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// The longest names leave no room for a sidecar ("._" before them): such an item has none, and
// copying, moving and removing it do not fail over a sidecar that cannot exist.
TEST(LongestNameTest, CopyMoveAndRemoveWork) {
    ScratchFolder scratch;
    RecordingObserver observer;
    std::string name(NAME_MAX, 'n');
    std::string item = scratch.path(name);
    mkdir(item.c_str(), 0755);
    WriteFile(item + "/" + name, "contents");
    std::string copy = scratch.path(std::string(NAME_MAX, 'c'));

    ASSERT_TRUE(FileOperations::CopyItem(observer, item, copy));
    ASSERT_TRUE(FileOperations::RemoveItem(observer, item));
    ASSERT_TRUE(FileOperations::MoveItem(observer, copy, item));

    EXPECT_EQ(ReadFile(item + "/" + name), "contents");
    EXPECT_THAT(FolderEntries(scratch.root()), ElementsAre(name));
    ASSERT_TRUE(FileOperations::RemoveItem(observer, item));
    EXPECT_TRUE(FolderEntries(scratch.root()).empty());
    EXPECT_TRUE(observer.failures.empty());
}

} // namespace
