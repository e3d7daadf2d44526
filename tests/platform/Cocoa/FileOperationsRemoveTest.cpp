/*
 * Removes folders, links and missing paths, then lists the scratch folder to see what is left. The
 * recording observer shows which paths were announced and which failed. A removal takes the item's
 * sidecar along, deletes links without following them, and answers false when something in it
 * failed, even if the observer chose to go on.
 */
#include "FileOperations.h"
#include "FileTreeTestSupport.h"
#include "RecordingObserver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using FileOperations::RemoveItem;
using testing::Contains;
using testing::ElementsAre;
using testing::Not;

namespace {

class RemoveItemTest : public testing::Test {
  protected:
    ScratchFolder scratch;
    RecordingObserver observer;
};

TEST_F(RemoveItemTest, RemovesAFolderWithEverythingInItAndItsSidecar) {
    std::string tree = scratch.path("tree");
    MakeSampleTree(tree);
    WriteFile(scratch.path("._tree"), "sidecar");
    mkdir(scratch.path("outside").c_str(), 0755);
    WriteFile(scratch.path("outside/kept"), "kept");
    // Following this link would delete "outside/kept", which is checked below.
    symlink(scratch.path("outside").c_str(), (tree + "/sub/link-to-outside").c_str());

    ASSERT_TRUE(RemoveItem(observer, tree));

    EXPECT_THAT(FolderEntries(scratch.root()), ElementsAre("outside"));
    EXPECT_EQ(ReadFile(scratch.path("outside/kept")), "kept");
    EXPECT_THAT(observer.announced, Contains(tree + "/sub/deep/nested"));
    // A sidecar goes together with its item and is not announced by itself.
    EXPECT_THAT(observer.announced, Not(Contains(tree + "/._plain.txt")));
}

TEST_F(RemoveItemTest, RemovesALinkNeverWhatItPointsTo) {
    mkdir(scratch.path("target").c_str(), 0755);
    WriteFile(scratch.path("target/kept"), "kept");
    symlink("target", scratch.path("link").c_str());
    WriteFile(scratch.path("._link"), "sidecar of the link");

    // The first pass removes the link and its sidecar. The second makes only the link again, so it
    // also covers a link that has no sidecar.
    for (const char* spelling : {"link/", "link"}) {
        SCOPED_TRACE(spelling);
        if (!EntryExists(scratch.path("link")))
            symlink("target", scratch.path("link").c_str());
        ASSERT_TRUE(RemoveItem(observer, scratch.path(spelling)));
        EXPECT_THAT(FolderEntries(scratch.root()), ElementsAre("target"));
        EXPECT_EQ(ReadFile(scratch.path("target/kept")), "kept");
    }
}

TEST_F(RemoveItemTest, ReportsWhatItCannotRemove) {
    EXPECT_FALSE(RemoveItem(observer, scratch.path("missing")));
    ASSERT_EQ(observer.failures.size(), 1u);
    EXPECT_EQ(observer.failures[0].path, scratch.path("missing"));
    EXPECT_EQ(observer.failures[0].error, ENOENT);
}

TEST_F(RemoveItemTest, AFolderKeepsWhatTheObserverSkipped) {
    std::string tree = scratch.path("tree");
    mkdir(tree.c_str(), 0755);
    WriteFile(tree + "/a", "a");
    WriteFile(tree + "/b", "b");
    WriteFile(tree + "/c", "c");
    // Constructed with true, this observer goes on after a failure; the fixture's own observer is
    // not used here.
    RecordingObserver proceeding(true);
    // "b" goes just before the removal reaches it; the observer skips it and goes on.
    proceeding.onPath(tree + "/b", [&] { unlink((tree + "/b").c_str()); });

    // "b" is already gone by now, so nothing of it would hold the folder back; the skip alone
    // makes the call answer false and leaves "tree" in place.
    EXPECT_FALSE(RemoveItem(proceeding, tree));

    ASSERT_EQ(proceeding.failures.size(), 1u); // the folder that stays is not reported again
    EXPECT_EQ(proceeding.failures[0].path, tree + "/b");
    EXPECT_THAT(FolderEntries(scratch.root()), ElementsAre("tree"));
}

} // namespace
