// Copies and moves that fail midway leave the source as it was and nothing at the destination.
#include "EnforcedPermissions.h"
#include "FileOperations.h"
#include "FileTreeTestSupport.h"
#include "RecordingObserver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// What each case does to the operation; `vanished` is the part of the source it takes away.
struct FailureCase {
    const char* name;
    int error;
    std::string failedItem; // inside the source tree
    std::string vanished;   // inside the source tree; empty when the source stays whole

    friend void PrintTo(const FailureCase& failure, std::ostream* out) { *out << failure.name; }
};

// A small tree with sidecars, in a scratch folder beside an empty destination folder.
class SourceTreeFixture : public testing::Test {
  protected:
    void SetUp() override {
        source = scratch.path("tree");
        mkdir(source.c_str(), 0755);
        WriteFile(source + "/a.txt", "a");
        WriteFile(source + "/b.txt", "b");
        WriteFile(source + "/._b.txt", "sidecar of b");
        mkdir((source + "/sub").c_str(), 0755);
        WriteFile(source + "/sub/c.txt", "c");
        WriteFile(scratch.path("._tree"), "sidecar of the tree");
        for (const char* item : {"a.txt", "b.txt", "._b.txt", "sub/c.txt", "sub", "."})
            SetOldTimes(source + "/" + item, 100);
        SetOldTimes(scratch.path("._tree"), 100);
        destinationFolder = scratch.path("destination");
        mkdir(destinationFolder.c_str(), 0755);
    }

    ScratchFolder scratch;
    std::string source;
    std::string destinationFolder;
};

class CopyFailureTest : public SourceTreeFixture, public testing::WithParamInterface<FailureCase> {
  protected:
    // Arms the case: the observer makes it happen when the operation reaches the item.
    void arm(RecordingObserver& observer) {
        const FailureCase& failure = GetParam();
        std::string item = source + "/" + failure.failedItem;
        if (std::string(failure.name) == "DestinationFolderVanishes") {
            observer.onPath(item, [this] { std::filesystem::remove_all(destinationFolder); });
        } else if (!failure.vanished.empty()) {
            observer.onPath(
                item, [this, item] { std::filesystem::rename(item, scratch.path("taken-away")); });
        } else if (std::string(failure.name) == "UnreadableFolder") {
            chmod(item.c_str(), 0);
        }
    }

    // The source as it should be afterwards: as it was, less what the case took away (and the
    // time of the folder it was taken from).
    TreeDescription expectedSource(TreeDescription before) {
        const std::string& vanished = GetParam().vanished;
        if (vanished.empty())
            return before;
        std::erase_if(before, [&](const auto& entry) {
            return entry.first.starts_with(vanished) ||
                   entry.first == std::filesystem::path(vanished).parent_path().string() ||
                   (entry.first == "." && vanished.find('/') == std::string::npos);
        });
        return before;
    }

    TreeDescription actualSource() {
        TreeDescription after = DescribeTree(source);
        const std::string& vanished = GetParam().vanished;
        if (!vanished.empty())
            std::erase_if(after, [&](const auto& entry) {
                return entry.first == std::filesystem::path(vanished).parent_path().string() ||
                       (entry.first == "." && vanished.find('/') == std::string::npos);
            });
        return after;
    }
};

TEST_P(CopyFailureTest, AbandonedCopyLeavesNothingBehind) {
    // A folder of mode 000 stops the superuser too, as it stops anyone else.
    EnforcedPermissions enforced;
    if (!enforced.isEnforced())
        GTEST_SKIP() << "the superuser's capabilities cannot be dropped here";
    TreeDescription before = DescribeTree(source);
    RecordingObserver observer(false);
    arm(observer);

    EXPECT_FALSE(FileOperations::CopyItem(observer, source, destinationFolder + "/copy"));

    ASSERT_FALSE(observer.failures.empty());
    EXPECT_EQ(observer.failures[0].error, GetParam().error);
    EXPECT_EQ(observer.failures[0].path, source + "/" + GetParam().failedItem);
    EXPECT_THAT(FolderEntries(destinationFolder), IsEmpty());
    chmod((source + "/sub").c_str(), 0755);
    EXPECT_EQ(actualSource(), expectedSource(before));
    EXPECT_TRUE(EntryExists(scratch.path("._tree")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopyFailureTest,
    testing::Values(FailureCase{"FileVanishes", ENOENT, "b.txt", "b.txt"},
                    FailureCase{"FolderVanishes", ENOENT, "sub", "sub"},
                    FailureCase{"NestedFileVanishes", ENOENT, "sub/c.txt", "sub/c.txt"},
                    FailureCase{"DestinationFolderVanishes", ENOENT, "b.txt", ""},
                    FailureCase{"UnreadableFolder", EACCES, "sub", ""}),
    [](const auto& info) { return std::string(info.param.name); });

using CopyProceedingTest = SourceTreeFixture;

TEST_F(CopyProceedingTest, SkipsTheFailedItemWhenTheObserverSaysSo) {
    RecordingObserver observer(true);
    observer.onPath(source + "/b.txt", [this] {
        std::filesystem::rename(source + "/b.txt", scratch.path("taken-away"));
    });

    EXPECT_TRUE(FileOperations::CopyItem(observer, source, destinationFolder + "/copy"));

    ASSERT_EQ(observer.failures.size(), 1u);
    EXPECT_EQ(observer.failures[0].path, source + "/b.txt");
    EXPECT_EQ(observer.failures[0].toPath, destinationFolder + "/copy/b.txt");
    EXPECT_THAT(FolderEntries(destinationFolder), ElementsAre("._copy", "copy"));
    // The sidecar of the item that failed is not copied without its item.
    EXPECT_THAT(FolderEntries(destinationFolder + "/copy"), ElementsAre("a.txt", "sub"));
    EXPECT_EQ(ReadFile(destinationFolder + "/copy/sub/c.txt"), "c");
}

} // namespace
