// Names that a shell would mangle reach the system as they are.
#include "FileOperations.h"
#include "FileTreeTestSupport.h"
#include "RecordingObserver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>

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

} // namespace
