/*
 * Runs CopyItem on real files in a scratch folder and checks what ends up on disk as well as what
 * the observer was told. Tests that expect success describe the source or its attributes
 * beforehand and compare the copy with that. Tests that expect refusal check that one failure was
 * reported and that the destination's surroundings hold nothing new. Where one test loops over
 * several cases of refusal, each round has its own observer, so that failures are counted per
 * case.
 */
#include "FileOperations.h"
#include "FileTreeTestSupport.h"
#include "RecordingObserver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using FileOperations::CopyItem;
using testing::Contains;
using testing::ElementsAre;
using testing::Not;

namespace {

// GoogleTest builds a new fixture for each test, so each starts with a scratch folder of its own
// and an observer that has recorded nothing.
class CopyItemTest : public testing::Test {
  protected:
    ScratchFolder scratch;
    RecordingObserver observer;
};

TEST_F(CopyItemTest, CopiesAWholeTreeKeepingEveryKindOfItem) {
    std::string source = scratch.path("tree");
    MakeSampleTree(source);
    // This sidecar lies beside the tree, not in it, so comparing the two trees cannot cover it; it
    // is read back separately under the copy's name, "._copy".
    WriteFile(scratch.path("._tree"), "sidecar of the folder itself");
    TreeDescription before = DescribeTree(source);

    ASSERT_TRUE(CopyItem(observer, source, scratch.path("copy")));

    EXPECT_TRUE(observer.failures.empty());
    EXPECT_EQ(DescribeTree(scratch.path("copy")), before);
    EXPECT_EQ(DescribeTree(source), before);
    EXPECT_EQ(ReadFile(scratch.path("._copy")), "sidecar of the folder itself");
    // The list is exact and includes hidden names, so a partial copy left behind under a temporary
    // name would fail here.
    EXPECT_THAT(FolderEntries(scratch.root()), ElementsAre("._copy", "._tree", "copy", "tree"));
    // Items are announced, sidecars travel unannounced; an orphaned sidecar is an item.
    EXPECT_THAT(observer.announced, Contains(source));
    EXPECT_THAT(observer.announced, Contains(source + "/sub/deep/nested"));
    EXPECT_THAT(observer.announced, Contains(source + "/._orphan"));
    EXPECT_THAT(observer.announced, Contains(source + "/._._x"));
    EXPECT_THAT(observer.announced, Not(Contains(source + "/._plain.txt")));
    EXPECT_THAT(observer.announced, Not(Contains(source + "/sub/._deep")));
}

struct TopLevelItem {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing; all they need
    // is the path.
    void (*make)(const std::string& path);

    // GoogleTest finds this by argument-dependent lookup and prints the item's name in its
    // messages instead of the raw bytes of the struct.
    friend void PrintTo(const TopLevelItem& item, std::ostream* out) { *out << item.name; }
};

class CopyTopLevelItemTest : public CopyItemTest,
                             public testing::WithParamInterface<TopLevelItem> {};

TEST_P(CopyTopLevelItemTest, CopiesTheItemItselfWithItsSidecar) {
    std::string source = scratch.path("item");
    GetParam().make(source);
    WriteFile(scratch.path("._item"), "sidecar");
    std::string destinationFolder = scratch.path("into");
    // The folder must exist first: CopyItem is given the full path of the new item, and the last
    // parameterized cases of this file show that it does not make missing parents.
    mkdir(destinationFolder.c_str(), 0755);
    TreeDescription before = DescribeTree(source);

    ASSERT_TRUE(CopyItem(observer, source, destinationFolder + "/item"));

    EXPECT_EQ(DescribeTree(destinationFolder + "/item"), before);
    EXPECT_EQ(ReadFile(destinationFolder + "/._item"), "sidecar");
    EXPECT_EQ(DescribeTree(source), before);
    EXPECT_THAT(FolderEntries(destinationFolder), ElementsAre("._item", "item"));
}

// The last argument turns each item's name into the suffix of its test's name, where GoogleTest
// takes only letters, digits and underscores; hence "LinkToFolder" and not "link to folder".
INSTANTIATE_TEST_SUITE_P(
    Kinds, CopyTopLevelItemTest,
    testing::Values(TopLevelItem{"File",
                                 [](const std::string& path) {
                                     // Mode 0604 is neither WriteFile's default of 0644 nor what a
                                     // usual umask would make of it, so it has to come from the
                                     // source.
                                     WriteFile(path, "data", 0604);
                                     SetComment(path, "comment");
                                     // The times are set last, since writing the contents would
                                     // move the modification time to now.
                                     SetOldTimes(path, 500);
                                 }},
                    TopLevelItem{"Folder", [](const std::string& path) { MakeSampleTree(path); }},
                    TopLevelItem{"LinkToFolder",
                                 [](const std::string& path) {
                                     // The link's target is absolute, so it leads to the same
                                     // folder from inside "into". A copy that followed the link
                                     // would produce a folder holding "inside" where a link is
                                     // expected.
                                     mkdir((path + "-target").c_str(), 0755);
                                     WriteFile(path + "-target/inside", "not to be copied");
                                     symlink((path + "-target").c_str(), path.c_str());
                                     SetOldTimes(path, 500);
                                 }},
                    TopLevelItem{"DanglingLink",
                                 [](const std::string& path) {
                                     // Calls that follow links report ENOENT for this item
                                     // although it exists, so it can be copied only as a link.
                                     symlink("nowhere", path.c_str());
                                     SetOldTimes(path, 500);
                                 }},
                    TopLevelItem{"Fifo",
                                 [](const std::string& path) {
                                     // Opening a FIFO to read normally blocks until a writer
                                     // comes, so a copy that treated it as a file would hang here.
                                     mkfifo(path.c_str(), 0600);
                                     SetOldTimes(path, 500);
                                 }},
                    TopLevelItem{"EmptyFolder",
                                 [](const std::string& path) {
                                     // Mode 0500 denies writing even to the owner.
                                     mkdir(path.c_str(), 0500);
                                     SetOldTimes(path, 500);
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CopyItemTest, NeverReplacesAnExistingItem) {
    std::string source = scratch.path("source");
    WriteFile(source, "new");
    struct Existing {
        const char* name;
        void (*make)(const std::string& path);
    };
    // The dangling link is the case that a check following links would miss: stat finds nothing
    // there, yet the name is taken.
    const Existing kinds[] = {
        {"file", [](const std::string& path) { WriteFile(path, "old"); }},
        {"folder",
         [](const std::string& path) {
             mkdir(path.c_str(), 0755);
             WriteFile(path + "/inside", "old");
         }},
        {"dangling link", [](const std::string& path) { symlink("nowhere", path.c_str()); }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        std::string folder = scratch.path(kind.name);
        mkdir(folder.c_str(), 0755);
        std::string destination = folder + "/taken";
        kind.make(destination);
        SetOldTimes(destination, 100);
        // The whole folder is described, not just the destination, so that a leftover beside
        // "taken" shows up as well.
        TreeDescription before = DescribeTree(folder);
        RecordingObserver refusing;

        EXPECT_FALSE(CopyItem(refusing, source, destination));

        // This must be an ASSERT, as the lines after it index failures[0].
        ASSERT_EQ(refusing.failures.size(), 1u);
        EXPECT_EQ(refusing.failures[0].error, EEXIST);
        EXPECT_EQ(refusing.failures[0].path, source);
        EXPECT_EQ(refusing.failures[0].toPath, destination);
        EXPECT_EQ(DescribeTree(folder), before);
    }
}

// Takes the destination's name, as another writer would, once the copy is under way, and notes
// what the destination's folder held just before.
class RacingObserver : public RecordingObserver {
  public:
    explicit RacingObserver(std::string destination) : mDestination(std::move(destination)) {}

    bool shouldContinueAfterCopying(uint64_t) override {
        // The hook may be called more than once in a copy; only the first call may race, or a
        // later one would overwrite the list with one that includes the file written here.
        if (!mRaced) {
            mRaced = true;
            // The folder is listed before the rival file is written, so the list holds only what
            // the copy itself has made visible.
            seenDuringCopy = FolderEntries(std::filesystem::path(mDestination).parent_path());
            WriteFile(mDestination, "the other writer's");
        }
        // Telling the copy to go on makes the taken name the only reason for it to fail.
        return true;
    }

    std::vector<std::string> seenDuringCopy;

  private:
    std::string mDestination;
    bool mRaced = false;
};

// Asks for a nameless file in the very folder the copy goes to, since support for O_TMPFILE
// depends on the file system. Such a file has no entry to remove: it is gone once closed.
bool MakesFilesWithoutNames(const std::string& folder) {
    int file = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    close(file);
    return true;
}

// A file's copy shows nothing until it is complete, where the file system makes files without
// a name; a folder's is built under a hidden name. Either way a name another writer takes
// meanwhile is never replaced, and the copy leaves nothing.
TEST_F(CopyItemTest, ANameTakenDuringTheCopyIsNeverReplaced) {
    struct Source {
        const char* kind;
        void (*make)(const std::string& path);
    };
    const Source kinds[] = {
        {"file", [](const std::string& path) { WriteFile(path, std::string(100000, 'x')); }},
        {"folder",
         [](const std::string& path) {
             mkdir(path.c_str(), 0755);
             WriteFile(path + "/inside", "x");
         }},
    };
    for (const Source& kind : kinds) {
        SCOPED_TRACE(kind.kind);
        std::string source = scratch.path(std::string("source-") + kind.kind);
        kind.make(source);
        std::string folder = scratch.path(std::string("into-") + kind.kind);
        mkdir(folder.c_str(), 0755);
        std::string destination = folder + "/taken";
        RacingObserver racing(destination);

        EXPECT_FALSE(CopyItem(racing, source, destination));

        ASSERT_EQ(racing.failures.size(), 1u);
        EXPECT_EQ(racing.failures[0].error, EEXIST);
        // This also proves that the hook ran, as only the hook writes this text. Without that, the
        // empty list expected below could just mean that nothing was ever listed.
        EXPECT_EQ(ReadFile(destination), "the other writer's");
        EXPECT_THAT(FolderEntries(folder), ElementsAre("taken"));
        if (std::string(kind.kind) == "file" && MakesFilesWithoutNames(folder)) {
            EXPECT_THAT(racing.seenDuringCopy, testing::IsEmpty());
        } else {
            ASSERT_EQ(racing.seenDuringCopy.size(), 1u);
            EXPECT_TRUE(racing.seenDuringCopy[0].starts_with(".tondra-partial-"))
                << racing.seenDuringCopy[0];
        }
    }
}

// A folder whose default ACL gives new files no more than user::rwx group::r-x other::---, in
// the layout the kernel reads (version 2, then tag, permissions and id of each entry).
bool GiveDefaultAcl(const std::string& folder) {
    // Packing rules out padding: each entry takes 8 bytes and the whole value 4 + 3 * 8 = 28,
    // which is the size passed to setxattr.
    struct [[gnu::packed]] Entry {
        uint16_t tag, permissions;
        uint32_t id;
    };
    struct [[gnu::packed]] {
        uint32_t version = 2;
        // The id is ~0u, meaning undefined, because these three entries name no particular user or
        // group.
        Entry entries[3] = {{0x01, 7, ~0u}, {0x04, 5, ~0u}, {0x20, 0, ~0u}};
    } acl;
    // False where the file system has no ACLs or the user may not set them; the caller then skips
    // the case.
    return setxattr(folder.c_str(), "system.posix_acl_default", &acl, sizeof acl, 0) == 0;
}

// Whatever the umask, the destination folder and the owner give a new file, its copy ends with
// the source's owner, group and permissions, special bits included.
TEST_F(CopyItemTest, AFileCopyHasTheSourcesOwnerAndPermissions) {
    enum class Folder { Plain, SetGroupIDOfAnotherGroup, DefaultAcl };
    struct Case {
        const char* name;
        mode_t mode;
        mode_t umask;
        Folder folder = Folder::Plain;
        bool anotherOwner = false;
    };
    // Each case would go wrong if the mode given at creation were final. With umask 022, 0664
    // would become 0644; with 0777, 0755 would become 0. Under the default ACL the umask is not
    // used, but 0644 is cut to 0640 because the entry for others grants nothing.
    const Case cases[] = {
        {"plain", 0644, 022},
        {"group-writable", 0664, 022},
        {"read-only", 0444, 022},
        {"all-masked", 0755, 0777},
        {"set-user-ID", 04755, 022},
        {"set-group-ID-folder", 0644, 022, Folder::SetGroupIDOfAnotherGroup},
        {"default-ACL", 0644, 022, Folder::DefaultAcl},
        {"another-owner", 0640, 022, Folder::Plain, true},
    };
    // The number needs no account or group behind it, as chown takes plain ids.
    constexpr gid_t kAnotherGroup = 4321;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::string source = scratch.path(std::string("source-") + test.name);
        std::string folder = scratch.path(std::string("into-") + test.name);
        WriteFile(source, test.name, test.mode);
        ASSERT_EQ(chmod(source.c_str(), test.mode), 0); // past the umask of the writing
        mkdir(folder.c_str(), 0755);
        bool prepared = true;
        if (test.anotherOwner)
            prepared = chown(source.c_str(), 4321, kAnotherGroup) == 0;
        // On Linux a file made in a set-group-ID folder takes the folder's group, so the copy
        // starts out in group 4321 and must be given the source's group. The uid of -1 leaves the
        // folder's owner alone.
        if (test.folder == Folder::SetGroupIDOfAnotherGroup)
            prepared = chown(folder.c_str(), uid_t(-1), kAnotherGroup) == 0 &&
                       chmod(folder.c_str(), 02755) == 0;
        if (test.folder == Folder::DefaultAcl)
            prepared = GiveDefaultAcl(folder);
        if (!prepared) {
            // GTEST_SKIP would return from the whole test and drop the cases that follow, so only
            // this one is passed over.
            std::cout << "skipped: this user or file system cannot prepare " << test.name << "\n";
            continue;
        }
        struct stat from;
        ASSERT_EQ(stat(source.c_str(), &from), 0);

        // The umask belongs to the whole process, so it is changed for the copy alone and put back
        // before the ASSERT, which can leave the test early.
        mode_t previousUmask = umask(test.umask);
        bool copied = CopyItem(observer, source, folder + "/copy");
        umask(previousUmask);

        ASSERT_TRUE(copied);
        struct stat to;
        ASSERT_EQ(stat((folder + "/copy").c_str(), &to), 0);
        // The mask 07777 drops the file type but keeps the set-ID and sticky bits, so 04755 must
        // arrive as 04755 and not as 0755.
        EXPECT_EQ(to.st_mode & 07777, from.st_mode & 07777);
        EXPECT_EQ(to.st_uid, from.st_uid);
        EXPECT_EQ(to.st_gid, from.st_gid);
        EXPECT_EQ(ReadFile(folder + "/copy"), test.name);
    }
    EXPECT_TRUE(observer.failures.empty());
}

TEST_F(CopyItemTest, RefusesToCopyAFolderIntoItself) {
    std::string source = scratch.path("folder");
    MakeSampleTree(source);
    TreeDescription before = DescribeTree(source);

    // The destination's parent, "sub", is part of the tree being copied, so a walk of the source
    // could come upon its own output.
    EXPECT_FALSE(CopyItem(observer, source, source + "/sub/copy"));

    ASSERT_EQ(observer.failures.size(), 1u);
    EXPECT_EQ(observer.failures[0].error, EINVAL);
    // The destination lies inside the source, so this also shows that nothing was left in "sub".
    EXPECT_EQ(DescribeTree(source), before);
}

TEST_F(CopyItemTest, ReplacesASidecarThatNoItemOwned) {
    WriteFile(scratch.path("with"), "has a sidecar");
    WriteFile(scratch.path("._with"), "the real sidecar");
    WriteFile(scratch.path("without"), "has none");
    // Neither "new-with" nor "new-without" exists, so these sidecars belong to nothing. The first
    // copy must put its own in place of one; the second has none to bring and must still remove
    // the other, or the new item would take on a stranger's sidecar.
    WriteFile(scratch.path("._new-with"), "left by an item deleted without it");
    WriteFile(scratch.path("._new-without"), "left by an item deleted without it");

    ASSERT_TRUE(CopyItem(observer, scratch.path("with"), scratch.path("new-with")));
    ASSERT_TRUE(CopyItem(observer, scratch.path("without"), scratch.path("new-without")));

    EXPECT_EQ(ReadFile(scratch.path("._new-with")), "the real sidecar");
    EXPECT_FALSE(EntryExists(scratch.path("._new-without")));
}

TEST_F(CopyItemTest, AMissingSourceOrDestinationFolderFailsCleanly) {
    WriteFile(scratch.path("file"), "data");
    // In order: no source, no destination folder, a file where that folder should be, a source
    // with no name of its own within a parent, and a destination whose last part cannot name a new
    // item.
    const std::pair<std::string, std::string> cases[] = {
        {scratch.path("missing"), scratch.path("copy")},
        {scratch.path("file"), scratch.path("no-such-folder/copy")},
        {scratch.path("file"), scratch.path("file/copy")},
        {"/", scratch.path("root-copy")},
        {scratch.path("file"), scratch.path("..")},
    };
    for (const auto& [from, to] : cases) {
        SCOPED_TRACE(from + " -> " + to);
        RecordingObserver refusing;
        EXPECT_FALSE(CopyItem(refusing, from, to));
        // Exactly one report is required for each case; which error it carries is left open.
        EXPECT_EQ(refusing.failures.size(), 1u);
    }
    // Checked once after all the rounds, so anything that any of them left in the scratch folder
    // would show.
    EXPECT_THAT(FolderEntries(scratch.root()), ElementsAre("file"));
}

} // namespace
