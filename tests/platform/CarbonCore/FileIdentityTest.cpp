// Whether a path holds an identified object: the same object under any of its names and
// through any mount of its file system, never another that took its place.
#include "FileIdentity.h"
#include "CarbonCore/MacErrors.h"
#include "FileRefTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// The cases share one scratch folder and run in order. Each path function acts only when its turn
// comes, so the last one, which moves the item away, has to stay last.
TEST(FileIdentityTest, APathHoldsTheObjectItNamesAndNoOther) {
    ScratchFolder scratch;
    std::string item = In(scratch, "item");
    MakeFile(item, "item");
    FSRefData identity{};
    ASSERT_EQ(IdentityOfPath(item, identity), noErr);
    struct Case {
        const char* what;
        std::function<std::string()> path;
        bool holds;
    } cases[] = {
        {"its own path", [&] { return item; }, true},
        {"another name of it",
         [&] {
             std::string other = In(scratch, "hard link");
             EXPECT_EQ(link(item.c_str(), other.c_str()), 0);
             return other;
         },
         true},
        {"another file",
         [&] {
             MakeFile(In(scratch, "another"), "another");
             return In(scratch, "another");
         },
         false},
        {"nothing", [&] { return In(scratch, "missing"); }, false},
        {"below the file itself", [&] { return item + "/below"; }, false},
        {"a file that took its place",
         [&] {
             // The original is moved aside, not deleted, so its inode number stays in use and the
             // newcomer must get another.
             EXPECT_EQ(std::rename(item.c_str(), In(scratch, "aside").c_str()), 0);
             MakeFile(item, "newcomer");
             return item;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PathHoldsObject(c.path(), identity), c.holds);
    }
}

// Through a bind mount the object is on another mount of the same file system.
int checkThroughABindMount(const std::string& root) {
    // Takes a mount namespace of its own and makes all its mounts private, so that the bind mount
    // below does not spread to the parent's namespace. Either step may be refused for lack of
    // permission.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr))
        return kCannotMount;
    MakeFolder(root + "/folder");
    MakeFolder(root + "/bound");
    MakeFile(root + "/folder/item", "item");
    MakeFile(root + "/folder/other", "other");
    if (mount((root + "/folder").c_str(), (root + "/bound").c_str(), nullptr, MS_BIND, nullptr))
        return kCannotMount;
    FSRefData identity{};
    int failures = 0;
    // Reports on standard error and counts, because test failures recorded in a forked child never
    // reach the parent. The count becomes the exit status; three checks keep it far from
    // kCannotMount.
    auto check = [&](bool passed, const char* what) {
        if (!passed) {
            std::fprintf(stderr, "failed: %s\n", what);
            ++failures;
        }
    };
    // The identity is taken by the original path, then looked for below "bound".
    check(IdentityOfPath(root + "/folder/item", identity) == noErr, "identified");
    check(PathHoldsObject(root + "/bound/item", identity), "held through the bind mount");
    check(!PathHoldsObject(root + "/bound/other", identity), "another file is not held");
    return failures;
}

TEST(FileIdentityTest, APathThroughAnotherMountHoldsTheSameObject) {
    ScratchFolder scratch;
    ExpectChildPasses(checkThroughABindMount, In(scratch));
}

} // namespace
