#include "KeptFolders.h"
#include "FileOperations.h"
#include "FileTreeTestSupport.h"
#include "RecordingObserver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using FileOperations::CopyItem;
using FileOperations::KeptFolders;
using FileOperations::MoveItem;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Two files in "from", empty folders to copy into, and a link "linked-into" to one of them.
struct Batch {
    Batch() {
        for (const char* folder : {"from", "into", "real-into", "other-into"})
            mkdir(scratch.path(folder).c_str(), 0755);
        WriteFile(scratch.path("from/first"), "first");
        WriteFile(scratch.path("from/second"), "second");
        // The destination is reached through a link, as a folder of the user's may be.
        symlink(scratch.path("real-into").c_str(), scratch.path("linked-into").c_str());
    }

    ScratchFolder scratch;
    RecordingObserver observer;
    KeptFolders kept;
};

class KeptFoldersTest : public testing::Test, protected Batch {};

// Between two items of a batch the destination's path comes to lead to another folder: the
// second item goes where the path leads now, not into the folder kept from the first.
TEST_F(KeptFoldersTest, AFolderIsUsedAgainOnlyWhileItsPathLeadsToIt) {
    struct Change {
        const char* what;
        const char* destination;
        std::function<void(const ScratchFolder&)> make;
        const char* formerFolder;
    };
    const Change changes[] = {
        {"renamed, and another made in its place", "into",
         [](const ScratchFolder& s) {
             rename(s.path("into").c_str(), s.path("renamed-into").c_str());
             mkdir(s.path("into").c_str(), 0755);
         },
         "renamed-into"},
        {"a link on its path pointed elsewhere", "linked-into",
         [](const ScratchFolder& s) {
             unlink(s.path("linked-into").c_str());
             symlink(s.path("other-into").c_str(), s.path("linked-into").c_str());
         },
         "real-into"},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        Batch fixture;
        const ScratchFolder& s = fixture.scratch;
        std::string destination = s.path(change.destination);
        ASSERT_TRUE(CopyItem(fixture.observer, s.path("from/first"), destination + "/first",
                             &fixture.kept));
        change.make(s);

        ASSERT_TRUE(CopyItem(fixture.observer, s.path("from/second"), destination + "/second",
                             &fixture.kept));

        EXPECT_EQ(ReadFile(destination + "/second"), "second");
        EXPECT_THAT(FolderEntries(s.path(change.formerFolder)), ElementsAre("first"));
    }
}

// The source's folder replaced between two moves: the second item is taken from the folder
// at its path now; the one that went away with the old folder is left alone.
TEST_F(KeptFoldersTest, ASourceFolderReplacedBetweenItemsIsOpenedAfresh) {
    ASSERT_TRUE(MoveItem(observer, scratch.path("from/first"), scratch.path("into/first"), &kept));
    ASSERT_EQ(rename(scratch.path("from").c_str(), scratch.path("old-from").c_str()), 0);
    mkdir(scratch.path("from").c_str(), 0755);
    WriteFile(scratch.path("from/second"), "new second");

    ASSERT_TRUE(
        MoveItem(observer, scratch.path("from/second"), scratch.path("into/second"), &kept));

    EXPECT_EQ(ReadFile(scratch.path("into/second")), "new second");
    EXPECT_THAT(FolderEntries(scratch.path("old-from")), ElementsAre("second"));
    EXPECT_THAT(FolderEntries(scratch.path("from")), IsEmpty());
}

// More folders than are kept, visited in turn: each copy still lands in its own folder.
TEST_F(KeptFoldersTest, ABatchOverManyFoldersCopiesIntoEach) {
    const int kFolders = 7;
    for (int round = 0; round < 2; ++round) {
        for (int folder = 0; folder < kFolders; ++folder) {
            std::string into = scratch.path("into-" + std::to_string(folder));
            if (round == 0)
                mkdir(into.c_str(), 0755);
            std::string name = "copy-" + std::to_string(round);
            ASSERT_TRUE(CopyItem(observer, scratch.path("from/first"), into + "/" + name, &kept));
        }
    }
    for (int folder = 0; folder < kFolders; ++folder)
        EXPECT_THAT(FolderEntries(scratch.path("into-" + std::to_string(folder))),
                    ElementsAre("copy-0", "copy-1"));
}

} // namespace
