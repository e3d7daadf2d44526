/*
 * Checks how AppleDouble sidecars, the "._" files that hold an item's resource fork and Finder
 * information, are named, read, changed and refused. UpdateSidecar reads the present sidecar, lets
 * a callback change it, then writes it back or removes it when nothing is left. The tests compare
 * the returned error with what is on disk afterwards, since a failed update must leave the old
 * state in place.
 */
#include "SidecarFile.h"
#include "EnforcedPermissions.h"
#include "ScratchFolder.h"

#include "CarbonCore/MacErrors.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using AppleDouble::Sidecar;

TEST(SidecarFile, SidecarSitsBesideItsItem) {
    EXPECT_EQ(AppleDouble::SidecarPathFor("/a/b/name.txt"), "/a/b/._name.txt");
    EXPECT_EQ(AppleDouble::SidecarPathFor("/a/folder/"), "/a/._folder");
    EXPECT_EQ(AppleDouble::SidecarPathFor("/top"), "/._top");
    // A path without a folder gets "./", so the result always has a folder part.
    EXPECT_EQ(AppleDouble::SidecarPathFor("relative"), "./._relative");
    // The root and ".." have no name of their own to put "._" before, so the answer is an empty
    // path.
    EXPECT_EQ(AppleDouble::SidecarPathFor("/"), "");
    EXPECT_EQ(AppleDouble::SidecarPathFor("/a/.."), "");
    EXPECT_EQ(AppleDouble::SidecarPathFor(""), "");
}

TEST(SidecarFile, UpdateWritesReadsAndRemovesTheSidecar) {
    ScratchFolder scratch;
    std::string item = scratch.makeFile("doc", "data");
    Sidecar empty;
    // An item without a sidecar is no error: it reads as an empty one.
    ASSERT_EQ(AppleDouble::ReadSidecar(item, empty), noErr);
    EXPECT_TRUE(empty.isEmpty());

    ASSERT_EQ(AppleDouble::UpdateSidecar(item,
                                         [](Sidecar& s) {
                                             s.resourceFork = {1, 2, 3};
                                         }),
              noErr);
    // The 3 fork bytes plus 120 bytes for the rest of the file.
    EXPECT_EQ(ReadBytes(scratch.path("._doc")).size(), 123u);
    Sidecar read;
    ASSERT_EQ(AppleDouble::ReadSidecar(item, read), noErr);
    EXPECT_EQ(read.resourceFork, (std::vector<UInt8>{1, 2, 3}));
    EXPECT_EQ(ReadBytes(item), (std::vector<unsigned char>{'d', 'a', 't', 'a'}));

    ASSERT_EQ(AppleDouble::UpdateSidecar(item, [](Sidecar& s) { s.resourceFork.clear(); }), noErr);
    EXPECT_FALSE(std::filesystem::exists(scratch.path("._doc")));
    // Only the item and nothing left over from the temporary files.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.root()), {}), 1);
}

TEST(SidecarFile, ChangesOfOnePartKeepTheOthers) {
    ScratchFolder scratch;
    std::string item = scratch.makeFile("doc");
    ASSERT_EQ(AppleDouble::UpdateSidecar(item, [](Sidecar& s) { s.resourceFork = {7}; }), noErr);
    ASSERT_EQ(AppleDouble::UpdateSidecar(item, [](Sidecar& s) { s.finderInfo[8] = 0x80; }), noErr);
    Sidecar read;
    ASSERT_EQ(AppleDouble::ReadSidecar(item, read), noErr);
    EXPECT_EQ(read.resourceFork, std::vector<UInt8>{7});
    EXPECT_EQ(read.finderInfo[8], 0x80);
}

TEST(SidecarFile, SidecarTakesTheItemsPermissionsWithoutExecute) {
    ScratchFolder scratch;
    std::string item = scratch.makeFolder("folder");
    chmod(item.c_str(), 0750);
    ASSERT_EQ(AppleDouble::UpdateSidecar(item, [](Sidecar& s) { s.finderInfo[8] = 4; }), noErr);
    struct stat info {};
    ASSERT_EQ(stat(scratch.path("._folder").c_str(), &info), 0);
    // 0750 without the execute bits 0111 is 0640.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(SidecarFile, UnreadableSidecarIsNeverOverwritten) {
    ScratchFolder scratch;
    std::string item = scratch.makeFile("doc");
    std::string garbage = "not an AppleDouble file at all";
    scratch.makeFile("._doc", garbage);
    // Shows whether the callback ran; it must not, because there is no valid content to change.
    bool changed = false;
    EXPECT_EQ(AppleDouble::UpdateSidecar(item, [&](Sidecar&) { changed = true; }), ioErr);
    EXPECT_FALSE(changed);
    EXPECT_EQ(ReadBytes(scratch.path("._doc")).size(), garbage.size());
    Sidecar read;
    EXPECT_EQ(AppleDouble::ReadSidecar(item, read), ioErr);
}

TEST(SidecarFile, SidecarThatIsNotAFileIsRefused) {
    ScratchFolder scratch;
    std::string item = scratch.makeFile("doc");
    // Opening a FIFO for reading normally waits for a writer, so code that opened it without care
    // would hang here and not just fail.
    ASSERT_EQ(mkfifo(scratch.path("._doc").c_str(), 0600), 0);
    Sidecar read;
    EXPECT_EQ(AppleDouble::ReadSidecar(item, read), ioErr);
}

TEST(SidecarFile, MissingItemGetsNoSidecar) {
    ScratchFolder scratch;
    EXPECT_EQ(
        AppleDouble::UpdateSidecar(scratch.path("gone"), [](Sidecar& s) { s.finderInfo[8] = 1; }),
        fnfErr);
    EXPECT_FALSE(std::filesystem::exists(scratch.path("._gone")));
}

TEST(SidecarFile, ReadOnlyFolderReportsAndKeepsTheOldSidecar) {
    ScratchFolder scratch;
    std::string folder = scratch.makeFolder("locked");
    std::string item = folder + "/doc";
    std::ofstream(item) << "x";
    ASSERT_EQ(AppleDouble::UpdateSidecar(item, [](Sidecar& s) { s.resourceFork = {1}; }), noErr);
    // Without write permission on the folder no file can be created, renamed or removed in it,
    // though the sidecar itself stays readable.
    chmod(folder.c_str(), 0555);
    {
        EnforcedPermissions permissions;
        // Root may ignore permission bits, and then the update would succeed and the test would
        // prove nothing.
        ASSERT_TRUE(permissions.isEnforced());
        EXPECT_EQ(AppleDouble::UpdateSidecar(item, [](Sidecar& s) { s.resourceFork = {2}; }),
                  permErr);
    }
    Sidecar read;
    ASSERT_EQ(AppleDouble::ReadSidecar(item, read), noErr);
    EXPECT_EQ(read.resourceFork, std::vector<UInt8>{1});
}
