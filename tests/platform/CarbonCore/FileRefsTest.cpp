/*
 * Checks that a file reference stands for an item on disk and not for the path it was made from. A
 * table of scenes, each built in a fresh scratch folder, yields pairs of references that
 * FSCompareFSRefs must call equal or different. A second test renames, moves and deletes one file
 * step by step and asks the same reference for its path after each move. A third covers symbolic
 * links, a short buffer, missing paths and zeroed references.
 */
#include "CarbonCore/Files.h"
#include "CarbonCore/MacErrors.h"
#include "FileRefTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

struct RefPair {
    FSRef first;
    FSRef second;
};

// make builds its scene in the empty folder it is given and returns two references into it. Names
// such as a and b recur between cases, so a scene needs a folder of its own.
struct IdentityCase {
    const char* description;
    std::function<RefPair(const ScratchFolder&)> make;
    OSErr expected;
};

TEST(FileRefs, CompareByIdentityNotByPath) {
    const IdentityCase cases[] = {
        {"the same path twice",
         [](const ScratchFolder& scratch) {
             MakeFile(In(scratch, "a"));
             return RefPair{RefOf(In(scratch, "a")), RefOf(In(scratch, "a"))};
         },
         noErr},
        {"a hard link and its original",
         [](const ScratchFolder& scratch) {
             MakeFile(In(scratch, "a"));
             EXPECT_EQ(link(In(scratch, "a").c_str(), In(scratch, "b").c_str()), 0);
             return RefPair{RefOf(In(scratch, "a")), RefOf(In(scratch, "b"))};
         },
         noErr},
        {"a path through a symbolic link to its folder",
         [](const ScratchFolder& scratch) {
             MakeFolder(In(scratch, "real"));
             MakeFile(In(scratch, "real/a"));
             // The link's target is relative, so it resolves from the folder that holds the link.
             EXPECT_EQ(symlink("real", In(scratch, "linked").c_str()), 0);
             return RefPair{RefOf(In(scratch, "real/a")), RefOf(In(scratch, "linked/a"))};
         },
         noErr},
        {"a file replaced by another of the same name",
         [](const ScratchFolder& scratch) {
             MakeFile(In(scratch, "a"), "old");
             // Taken before the rename, since afterwards the path leads to the replacement. The
             // new file is made while the old one still exists, so the two cannot share an inode
             // number.
             FSRef old = RefOf(In(scratch, "a"));
             MakeFile(In(scratch, "new"), "new");
             EXPECT_EQ(std::rename(In(scratch, "new").c_str(), In(scratch, "a").c_str()), 0);
             return RefPair{old, RefOf(In(scratch, "a"))};
         },
         errFSRefsDifferent},
        {"a file deleted and made again under its name",
         [](const ScratchFolder& scratch) {
             MakeFile(In(scratch, "a"), "old");
             FSRef old = RefOf(In(scratch, "a"));
             EXPECT_EQ(unlink(In(scratch, "a").c_str()), 0);
             // The old file is gone by now, so the file system may hand its inode number to the
             // new one; a comparison by inode number alone could then call the two equal.
             MakeFile(In(scratch, "a"), "new");
             return RefPair{old, RefOf(In(scratch, "a"))};
         },
         errFSRefsDifferent},
        {"two different files",
         [](const ScratchFolder& scratch) {
             MakeFile(In(scratch, "a"));
             MakeFile(In(scratch, "b"));
             return RefPair{RefOf(In(scratch, "a")), RefOf(In(scratch, "b"))};
         },
         errFSRefsDifferent},
        {"a folder and a file inside it",
         [](const ScratchFolder& scratch) {
             MakeFile(In(scratch, "a"));
             return RefPair{RefOf(In(scratch)), RefOf(In(scratch, "a"))};
         },
         errFSRefsDifferent},
    };
    for (const IdentityCase& identityCase : cases) {
        ScratchFolder scratch;
        RefPair refs = identityCase.make(scratch);
        EXPECT_EQ(FSCompareFSRefs(&refs.first, &refs.second), identityCase.expected)
            << identityCase.description;
        // Swapping the arguments must not change the answer.
        EXPECT_EQ(FSCompareFSRefs(&refs.second, &refs.first), identityCase.expected)
            << identityCase.description;
    }
}

TEST(FileRefs, ReferenceFollowsItsObject) {
    ScratchFolder scratch;
    MakeFolder(In(scratch, "one/deep"));
    MakeFolder(In(scratch, "two"));
    MakeFile(In(scratch, "one/deep/item"));
    FSRef ref = RefOf(In(scratch, "one/deep/item"));
    EXPECT_EQ(PathOf(ref), In(scratch, "one/deep/item"));

    // ASSERT rather than EXPECT, because the later steps start from the path this rename leaves.
    ASSERT_EQ(
        std::rename(In(scratch, "one/deep/item").c_str(), In(scratch, "one/deep/renamed").c_str()),
        0);
    EXPECT_EQ(PathOf(ref), In(scratch, "one/deep/renamed"));

    ASSERT_EQ(
        std::rename(In(scratch, "one/deep/renamed").c_str(), In(scratch, "two/moved").c_str()), 0);
    EXPECT_EQ(PathOf(ref), In(scratch, "two/moved"));

    // A folder moved away takes the items it holds along.
    FSRef folder = RefOf(In(scratch, "two"));
    ASSERT_EQ(std::rename(In(scratch, "two").c_str(), In(scratch, "one/deep/two").c_str()), 0);
    EXPECT_EQ(PathOf(folder), In(scratch, "one/deep/two"));
    EXPECT_EQ(PathOf(ref), In(scratch, "one/deep/two/moved"));

    ASSERT_EQ(unlink(In(scratch, "one/deep/two/moved").c_str()), 0);
    UInt8 path[4096];
    // Called directly because PathOf turns a failure into an empty string, and the status matters
    // here: a deleted item gives fnfErr, while a zeroed reference gives errFSBadFSRef.
    EXPECT_EQ(FSRefMakePath(&ref, path, sizeof path), fnfErr);
}

TEST(FileRefs, PathsAreCanonicalAndChecked) {
    ScratchFolder scratch;
    MakeFolder(In(scratch, "real"));
    ASSERT_EQ(symlink("real", In(scratch, "linked").c_str()), 0);
    FSRef ref{};
    Boolean isDirectory = false;
    std::string linked = In(scratch, "linked");
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(linked.c_str()), &ref, &isDirectory),
              noErr);
    EXPECT_TRUE(isDirectory);
    // The reference was made through linked, yet the path names the folder the link leads to.
    EXPECT_EQ(PathOf(ref), In(scratch, "real"));

    UInt8 small[8];
    EXPECT_EQ(FSRefMakePath(&ref, small, sizeof small), buffersTooSmall);

    std::string missing = In(scratch, "missing");
    EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(missing.c_str()), &ref, nullptr),
              fnfErr);
    EXPECT_EQ(FSPathMakeRef(nullptr, &ref, nullptr), paramErr);

    FSRef zeroed{};
    UInt8 path[4096];
    EXPECT_EQ(FSRefMakePath(&zeroed, path, sizeof path), errFSBadFSRef);
    EXPECT_EQ(FSCompareFSRefs(&zeroed, &ref), errFSBadFSRef);
}

} // namespace
