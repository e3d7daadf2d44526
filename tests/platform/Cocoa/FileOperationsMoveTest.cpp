/*
 * Moves real files and folders, on one volume and between two, and compares what the disk holds
 * before and after. Inode numbers and tree descriptions are taken first, because the source path
 * is gone once a move succeeds. An unchanged inode number proves a rename, while across volumes an
 * equal description and a vanished source prove a copy followed by a removal. The recording
 * observer collects the announced paths and the failures, so that a refused move can be checked
 * for its error and both of its paths.
 */
#include "FileOperations.h"
#include "FileTreeTestSupport.h"
#include "RecordingObserver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using FileOperations::MoveItem;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Answers 0 when the path cannot be examined, so callers test for 0 before they compare two
// devices.
dev_t deviceOf(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? status.st_dev : 0;
}

// The test framework builds a new fixture object for each test, so the folder starts empty and the
// observer has recorded nothing.
class MoveItemTest : public testing::Test {
  protected:
    ScratchFolder scratch;
    RecordingObserver observer;
};

TEST_F(MoveItemTest, OnOneVolumeRenamesTheItemAndItsSidecar) {
    std::string source = scratch.path("tree");
    MakeSampleTree(source);
    WriteFile(scratch.path("._tree"), "sidecar");
    mkdir(scratch.path("elsewhere").c_str(), 0755);
    TreeDescription before = DescribeTree(source);
    ino_t item = InodeOf(source);
    ino_t sidecar = InodeOf(scratch.path("._tree"));

    // The parent folder of the destination was made above; the item and its sidecar both take the
    // new name, "._tree" becoming "._moved".
    ASSERT_TRUE(MoveItem(observer, source, scratch.path("elsewhere/moved")));

    EXPECT_EQ(InodeOf(scratch.path("elsewhere/moved")), item);
    EXPECT_EQ(InodeOf(scratch.path("elsewhere/._moved")), sidecar);
    EXPECT_EQ(DescribeTree(scratch.path("elsewhere/moved")), before);
    EXPECT_THAT(FolderEntries(scratch.root()), ElementsAre("elsewhere"));
    // One announcement for the whole tree: a rename handles it as a single item, and the sidecar
    // is not announced.
    EXPECT_THAT(observer.announced, ElementsAre(source));
}

// A rename does not look at the data, so a large file moves as a small one does.
TEST_F(MoveItemTest, OnOneVolumeNeverCopiesData) {
    std::string large = scratch.path("large");
    WriteFile(large, "");
    // The cast comes before the shift because 1 << 40 would overflow an int. Extending the file
    // this way stores no data, yet a byte-by-byte copy would have to read through all of it.
    ASSERT_EQ(truncate(large.c_str(), off_t(1) << 40), 0); // a terabyte of holes
    ino_t inode = InodeOf(large);

    ASSERT_TRUE(MoveItem(observer, large, scratch.path("moved")));

    EXPECT_EQ(InodeOf(scratch.path("moved")), inode);
}

TEST_F(MoveItemTest, NeverReplacesAnExistingItem) {
    WriteFile(scratch.path("source"), "new");
    WriteFile(scratch.path("._source"), "new sidecar");
    mkdir(scratch.path("taken").c_str(), 0755);
    WriteFile(scratch.path("taken/inside"), "old");
    WriteFile(scratch.path("._taken"), "old sidecar");
    // Describes the whole scratch folder, so a change to either item, either sidecar or the file
    // inside the folder would show in the last comparison.
    TreeDescription before = DescribeTree(scratch.root());

    EXPECT_FALSE(MoveItem(observer, scratch.path("source"), scratch.path("taken")));

    ASSERT_EQ(observer.failures.size(), 1u);
    EXPECT_EQ(observer.failures[0].error, EEXIST);
    EXPECT_EQ(observer.failures[0].path, scratch.path("source"));
    EXPECT_EQ(observer.failures[0].toPath, scratch.path("taken"));
    EXPECT_EQ(DescribeTree(scratch.root()), before);
}

TEST_F(MoveItemTest, MovesALinkItselfNeverWhatItPointsTo) {
    mkdir(scratch.path("target").c_str(), 0755);
    WriteFile(scratch.path("target/inside"), "stays");
    symlink("target", scratch.path("link").c_str());

    // With the slash at its end the path would normally resolve to the folder behind the link, so
    // this spelling checks that the link itself is what moves.
    ASSERT_TRUE(MoveItem(observer, scratch.path("link/"), scratch.path("moved-link")));

    EXPECT_EQ(ReadFile(scratch.path("target/inside")), "stays");
    char target[64] = {};
    // readlink writes no terminating zero; the zeroed array and the byte held back supply it.
    ASSERT_GT(readlink(scratch.path("moved-link").c_str(), target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "target");
}

// Another volume: a small tmpfs of the test's own where the system permits mounting, else
// /dev/shm when that is a volume of its own.
class CrossVolumeMoveTest : public MoveItemTest {
  protected:
    // Leaves the root of the second volume in `other`, or skips, in which case the test body does
    // not run. Both choices begin as an empty folder, which the exact listing in the copy test
    // relies on.
    void SetUp() override {
        mountPoint = scratch.path("volume");
        mkdir(mountPoint.c_str(), 0755);
        volume = std::make_unique<PrivateVolume>(mountPoint, "16m");
        if (volume->isMounted()) {
            other = mountPoint;
        } else if (deviceOf("/dev/shm") != 0 && deviceOf("/dev/shm") != deviceOf(scratch.root())) {
            shm = std::make_unique<ScratchFolder>("/dev/shm");
            other = shm->root();
        } else {
            GTEST_SKIP() << "no second volume to move to";
        }
    }

    // These members are destroyed before those of the base class, so the volume goes before the
    // scratch folder that holds its mount point.
    std::string mountPoint;
    std::unique_ptr<PrivateVolume> volume;
    std::unique_ptr<ScratchFolder> shm;
    std::string other;
};

TEST_F(CrossVolumeMoveTest, CopiesEverythingThenRemovesTheSource) {
    std::string source = scratch.path("tree");
    MakeSampleTree(source);
    WriteFile(scratch.path("._tree"), "sidecar");
    TreeDescription before = DescribeTree(source);

    ASSERT_TRUE(MoveItem(observer, source, other + "/moved"));

    EXPECT_TRUE(observer.failures.empty());
    EXPECT_EQ(DescribeTree(other + "/moved"), before);
    EXPECT_EQ(ReadFile(other + "/._moved"), "sidecar");
    EXPECT_FALSE(EntryExists(source));
    EXPECT_FALSE(EntryExists(scratch.path("._tree")));
    // Lists everything on the destination, so a temporary file left behind by the copy would fail
    // here.
    EXPECT_THAT(FolderEntries(other), ElementsAre("._moved", "moved"));
}

// Sets or clears the immutable flag, which keeps even the superuser from removing a file.
bool setImmutable(const std::string& path, bool immutable) {
    // The ioctl replaces the whole set of flags, so the present ones are read first and just one
    // bit is changed. The result turns false at the first step that fails, for instance when the
    // file system has no such flags or the user may not set them.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    bool done = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return done;
}

TEST_F(CrossVolumeMoveTest, KeepsTheCompleteCopyWhenTheSourceCannotGo) {
    std::string source = scratch.path("tree");
    MakeSampleTree(source);
    if (!setImmutable(source + "/plain.txt", true))
        GTEST_SKIP() << "files cannot be made immutable here";
    TreeDescription before = DescribeTree(source);

    // The copy is finished before removal begins, so the immutable file stops only the second half
    // of the move.
    EXPECT_FALSE(MoveItem(observer, source, other + "/moved"));

    // Cleared before the assertions: a failed ASSERT leaves the test at once, and the scratch
    // folder could not then be removed.
    setImmutable(source + "/plain.txt", false);
    ASSERT_EQ(observer.failures.size(), 1u);
    EXPECT_EQ(observer.failures[0].path, source + "/plain.txt");
    EXPECT_EQ(DescribeTree(other + "/moved"), before);
    EXPECT_EQ(ReadFile(source + "/plain.txt"), "plain contents\n");
}

// Adds nothing to the base: the test mounts a volume of its own size instead of the 16m one from
// CrossVolumeMoveTest.
class FullVolumeMoveTest : public MoveItemTest {};

TEST_F(FullVolumeMoveTest, LeavesTheSourceWhenTheCopyDoesNotFit) {
    std::string mountPoint = scratch.path("volume");
    mkdir(mountPoint.c_str(), 0755);
    PrivateVolume volume(mountPoint, "1m");
    if (!volume.isMounted())
        GTEST_SKIP() << "mounting a volume is not permitted here";
    std::string source = scratch.path("tree");
    MakeSampleTree(source);
    // 3 << 20 is 3145728 bytes, three times what the 1m volume holds, so space runs out while this
    // file is being copied.
    WriteFile(source + "/sub/big", std::string(3 << 20, 'b'));
    SetOldTimes(source + "/sub/big", 100);
    WriteFile(scratch.path("._tree"), "sidecar");
    TreeDescription before = DescribeTree(scratch.path("."));

    EXPECT_FALSE(MoveItem(observer, source, mountPoint + "/moved"));

    ASSERT_EQ(observer.failures.size(), 1u);
    EXPECT_EQ(observer.failures[0].error, ENOSPC);
    // The failure names the file that did not fit and its intended place, not the folder being
    // moved.
    EXPECT_EQ(observer.failures[0].path, source + "/sub/big");
    EXPECT_EQ(observer.failures[0].toPath, mountPoint + "/moved/sub/big");
    // The part already copied has been cleared away again.
    EXPECT_THAT(FolderEntries(mountPoint), IsEmpty());
    TreeDescription after = DescribeTree(scratch.path("."));
    after.erase("volume"); // the mount point shows the volume's root now
    before.erase("volume");
    EXPECT_EQ(after, before);
}

} // namespace
