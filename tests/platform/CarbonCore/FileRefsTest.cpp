/*
 * Checks that a file reference stands for an object, not for a path: how two references compare,
 * where one leads after renames and moves, and which path comes back for a path written in
 * different ways. Items are made in a scratch folder, RefOf or FSPathMakeRef turns a path into a
 * reference, and PathOf reads the current path back. The two table-driven tests give each case a
 * new scratch folder, because the cases reuse the same names.
 */
#include "CarbonCore/Files.h"
#include "CarbonCore/MacErrors.h"
#include "FileRefTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>
#include <utility>

namespace {

struct RefPair {
    FSRef first;
    FSRef second;
};

// make sets up the files and returns both references. It takes them at the moments that matter,
// such as one before a replacement and one after.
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
             // A hard link is a second name of one inode, so the two paths differ while the object
             // is the same.
             EXPECT_EQ(link(In(scratch, "a").c_str(), In(scratch, "b").c_str()), 0);
             return RefPair{RefOf(In(scratch, "a")), RefOf(In(scratch, "b"))};
         },
         noErr},
        {"a path through a symbolic link to its folder",
         [](const ScratchFolder& scratch) {
             MakeFolder(In(scratch, "real"));
             MakeFile(In(scratch, "real/a"));
             // The link's target is relative to the folder the link is in, so "real" means its
             // neighbour.
             EXPECT_EQ(symlink("real", In(scratch, "linked").c_str()), 0);
             return RefPair{RefOf(In(scratch, "real/a")), RefOf(In(scratch, "linked/a"))};
         },
         noErr},
        {"a file replaced by another of the same name",
         [](const ScratchFolder& scratch) {
             MakeFile(In(scratch, "a"), "old");
             // Taken before the replacement, so it must go on meaning the old object although its
             // path will soon name the new one.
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
             // The file system may give the freed inode number to the new file, so this case needs
             // more than an equal number to tell the two apart.
             EXPECT_EQ(unlink(In(scratch, "a").c_str()), 0);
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
        // Compared the other way round as well, since the answer must not depend on the order.
        EXPECT_EQ(FSCompareFSRefs(&refs.second, &refs.first), identityCase.expected)
            << identityCase.description;
    }
}

// One reference is made at the start and never renewed. After each rename it has to give the new
// path, first within a folder, then across folders, then below a folder that itself moved.
TEST(FileRefs, ReferenceFollowsItsObject) {
    ScratchFolder scratch;
    MakeFolder(In(scratch, "one/deep"));
    MakeFolder(In(scratch, "two"));
    MakeFile(In(scratch, "one/deep/item"));
    FSRef ref = RefOf(In(scratch, "one/deep/item"));
    EXPECT_EQ(PathOf(ref), In(scratch, "one/deep/item"));

    ASSERT_EQ(
        std::rename(In(scratch, "one/deep/item").c_str(), In(scratch, "one/deep/renamed").c_str()),
        0);
    EXPECT_EQ(PathOf(ref), In(scratch, "one/deep/renamed"));

    ASSERT_EQ(
        std::rename(In(scratch, "one/deep/renamed").c_str(), In(scratch, "two/moved").c_str()), 0);
    EXPECT_EQ(PathOf(ref), In(scratch, "two/moved"));

    // A folder moved away takes the items it holds along.
    FSRef folder = RefOf(In(scratch, "two"));
    // Changes the item's path without touching the item, so ref has to be answered from where its
    // folder is now.
    ASSERT_EQ(std::rename(In(scratch, "two").c_str(), In(scratch, "one/deep/two").c_str()), 0);
    EXPECT_EQ(PathOf(folder), In(scratch, "one/deep/two"));
    EXPECT_EQ(PathOf(ref), In(scratch, "one/deep/two/moved"));

    ASSERT_EQ(unlink(In(scratch, "one/deep/two/moved").c_str()), 0);
    UInt8 path[4096];
    // The reference is well formed but its object is gone, which gives fnfErr. A reference that
    // never meant anything gives errFSBadFSRef, as the next test shows.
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
    // The path names a link, yet the answer is about the folder behind it: the last link is
    // followed when no options say otherwise.
    EXPECT_TRUE(isDirectory);
    EXPECT_EQ(PathOf(ref), In(scratch, "real"));

    // "/real" and the closing NUL alone take six of the eight bytes, too many to leave room for
    // the scratch folder's own path.
    UInt8 small[8];
    EXPECT_EQ(FSRefMakePath(&ref, small, sizeof small), buffersTooSmall);

    std::string missing = In(scratch, "missing");
    EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(missing.c_str()), &ref, nullptr),
              fnfErr);
    EXPECT_EQ(FSPathMakeRef(nullptr, &ref, nullptr), paramErr);

    // All zero bytes, so it was never filled in from an item; both calls must refuse it before
    // looking for a file.
    FSRef zeroed{};
    UInt8 path[4096];
    EXPECT_EQ(FSRefMakePath(&zeroed, path, sizeof path), errFSBadFSRef);
    EXPECT_EQ(FSCompareFSRefs(&zeroed, &ref), errFSBadFSRef);
}

// A path written in any way gives the reference of the object it names and, from it, the
// object's canonical path; what the path named a moment before (a folder since renamed, or
// replaced by a link) never shows through.
struct CanonicalCase {
    // Names the case in failure messages.
    const char* description;
    // Builds the tree, and makes any later change to it, before the path under test is looked up.
    std::function<void(const ScratchFolder&)> prepare;
    // Below the scratch folder.
    std::string written;
    // Whether a link at the very end of the path is followed; links on the way to it are followed
    // in either case.
    bool followLast;
    OSErr expected;
    // Below the scratch folder as well, and left empty when an error is expected.
    std::string canonical;
};

// Makes a reference from the path and reads the path back from that reference, so the result shows
// the object found and not the text passed in. The path is empty on failure.
std::pair<OSErr, std::string> canonicalPathOf(const std::string& path, bool followLast) {
    FSRef ref{};
    OptionBits options =
        followLast ? kFSPathMakeRefDefaultOptions : kFSPathMakeRefDoNotFollowLeafSymlink;
    OSStatus status = FSPathMakeRefWithOptions(reinterpret_cast<const UInt8*>(path.c_str()),
                                               options, &ref, nullptr);
    return {static_cast<OSErr>(status), status == noErr ? PathOf(ref) : std::string()};
}

TEST(FileRefs, EveryWayOfWritingAPathGivesTheCanonicalPath) {
    // Lays out real/inner/item with three links: "linked" to the folder, "real/item-link" to the
    // item, and "real/dangling" to nothing. Link targets count from the link's own folder, so
    // "inner/item" leads to real/inner/item.
    auto tree = [](const ScratchFolder& scratch) {
        MakeFolder(In(scratch, "real/inner"));
        MakeFile(In(scratch, "real/inner/item"));
        ASSERT_EQ(symlink("real", In(scratch, "linked").c_str()), 0);
        ASSERT_EQ(symlink("inner/item", In(scratch, "real/item-link").c_str()), 0);
        ASSERT_EQ(symlink("nowhere", In(scratch, "real/dangling").c_str()), 0);
    };
    // Looked up once before the change, so that whatever was learnt then is put to the test.
    auto lookedUpThen = [tree](const std::string& relative,
                               std::function<void(const ScratchFolder&)> change) {
        // Captures copies, because the function returned here runs long after relative and change
        // have gone out of scope.
        return [=](const ScratchFolder& scratch) {
            tree(scratch);
            // The first lookup must succeed, or there would be nothing learnt for the change to
            // make out of date.
            EXPECT_EQ(canonicalPathOf(In(scratch, relative), false).first, noErr);
            change(scratch);
        };
    };
    auto rename = [](const ScratchFolder& scratch, const char* from, const char* to) {
        ASSERT_EQ(std::rename(In(scratch, from).c_str(), In(scratch, to).c_str()), 0);
    };
    // In the case with dots, "real/./inner//../inner/item" goes into real and inner, back up to
    // real, and into inner again, ending at real/inner/item. The final-link cases come in pairs,
    // once kept and once followed.
    const CanonicalCase cases[] = {
        {"a plain path", tree, "real/inner/item", false, noErr, "real/inner/item"},
        {"a plain path, followed", tree, "real/inner/item", true, noErr, "real/inner/item"},
        {"a folder on the way is a link", tree, "linked/inner/item", false, noErr,
         "real/inner/item"},
        {"'.', '..' and doubled slashes", tree, "real/./inner//../inner/item", false, noErr,
         "real/inner/item"},
        {"a final link is the link", tree, "real/item-link", false, noErr, "real/item-link"},
        {"a final link, followed", tree, "real/item-link", true, noErr, "real/inner/item"},
        {"a final link through a linked folder", tree, "linked/item-link", false, noErr,
         "real/item-link"},
        {"a dangling final link is the link", tree, "real/dangling", false, noErr, "real/dangling"},
        {"a dangling final link, followed", tree, "real/dangling", true, fnfErr, ""},
        {"a missing item", tree, "real/inner/missing", false, fnfErr, ""},
        {"a missing folder on the way", tree, "real/missing/item", false, fnfErr, ""},
        {"a missing folder behind a link", tree, "linked/missing/item", false, fnfErr, ""},
        {"a file taken for a folder", tree, "real/inner/item/more", false, fnfErr, ""},
        {"the old path of a renamed folder",
         lookedUpThen("real/inner/item",
                      [rename](const ScratchFolder& scratch) { rename(scratch, "real", "moved"); }),
         "real/inner/item", false, fnfErr, ""},
        {"the new path of a renamed folder",
         lookedUpThen("real/inner/item",
                      [rename](const ScratchFolder& scratch) { rename(scratch, "real", "moved"); }),
         "moved/inner/item", false, noErr, "moved/inner/item"},
        {"a folder replaced by a link to where it went",
         lookedUpThen("real/inner/item",
                      [rename](const ScratchFolder& scratch) {
                          // The folder has to move before the link can take its name; the old path
                          // then leads through the link to the same item.
                          rename(scratch, "real/inner", "real/elsewhere");
                          ASSERT_EQ(symlink("elsewhere", In(scratch, "real/inner").c_str()), 0);
                      }),
         "real/inner/item", false, noErr, "real/elsewhere/item"},
        {"a link replaced by the folder it named",
         lookedUpThen("linked/inner/item",
                      [rename](const ScratchFolder& scratch) {
                          // The link goes first, because rename cannot put a folder in the place
                          // of a link.
                          ASSERT_EQ(unlink(In(scratch, "linked").c_str()), 0);
                          rename(scratch, "real", "linked");
                      }),
         "linked/inner/item", false, noErr, "linked/inner/item"},
    };
    for (const CanonicalCase& canonicalCase : cases) {
        ScratchFolder scratch;
        canonicalCase.prepare(scratch);
        auto [status, canonical] =
            canonicalPathOf(In(scratch, canonicalCase.written), canonicalCase.followLast);
        EXPECT_EQ(status, canonicalCase.expected) << canonicalCase.description;
        // In turns an empty name into the scratch folder itself, so it must not be called for an
        // expected failure, where canonicalPathOf gives an empty path.
        std::string expected =
            canonicalCase.expected == noErr ? In(scratch, canonicalCase.canonical) : "";
        EXPECT_EQ(canonical, expected) << canonicalCase.description;
    }
}

} // namespace
