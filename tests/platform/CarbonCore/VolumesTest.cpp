/*
 * Checks how mounted volumes are listed, named and numbered, and how HFS paths, catalog
 * information and aliases agree on them. The first test reads the volumes as they stand. The other
 * two need mounts, so each hands a function and a scratch path to ExpectChildPasses; the function
 * makes a private mount namespace, mounts small tmpfs volumes and counts failed checks instead of
 * using gtest's macros. It returns kCannotMount when a mount step is refused, which keeps that
 * apart from a failure count.
 */
#include "CarbonCore/Aliases.h"
#include "CarbonCore/HFSPaths.h"
#include "CarbonCore/MacErrors.h"
#include "CarbonCore/MacMemory.h"
#include "FileRefTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sched.h>
#include <set>
#include <sys/mount.h>
#include <unistd.h>

namespace {

TEST(Volumes, EachVolumeListedOnceWithItsOwnNameAndNumber) {
    std::set<FSVolumeRefNum> numbers;
    std::set<std::u16string> names;
    // Indexes start at 1 and the first call that fails ends the list, so the index finishes one
    // past the last volume: with three volumes it stops at 4.
    ItemCount index = 1;
    for (;; ++index) {
        FSVolumeRefNum number = 0;
        HFSUniStr255 name{};
        if (FSGetVolumeInfo(kFSInvalidVolumeRefNum, index, &number, kFSVolInfoNone, nullptr, &name,
                            nullptr) != noErr)
            break;
        EXPECT_LT(number, 0);
        // insert() reports false in second for a value already in the set, so a repeated number or
        // name fails here.
        EXPECT_TRUE(numbers.insert(number).second) << number;
        EXPECT_TRUE(
            names.insert(std::u16string(reinterpret_cast<char16_t*>(name.unicode), name.length))
                .second);
    }
    EXPECT_GT(index, 1u);
    EXPECT_TRUE(names.contains(u"Macintosh HD"));
}

// Runs in a child with a mount namespace of its own, so the mounts it makes touch nothing
// else. Reports each failed check on standard error and exits with the number of failures.
int checkTwoVolumesOfOneName(const std::string& root) {
    // A new namespace starts as a copy whose mounts may still be shared with the parent's. Marking
    // the whole tree private, recursively, must come before the first mount, or the mounts below
    // could spread back.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr))
        return kCannotMount;
    // Both mount points end in "disk", so the two volumes would get the same name if nothing told
    // them apart.
    std::string first = root + "/a/disk", second = root + "/b/disk";
    MakeFolder(first);
    MakeFolder(second);
    if (mount("tmpfs", first.c_str(), "tmpfs", 0, "size=1m") != 0 ||
        mount("tmpfs", second.c_str(), "tmpfs", 0, "size=1m") != 0)
        return kCannotMount;

    int failures = 0;
    auto check = [&](bool passed, const char* what) {
        if (!passed) {
            std::fprintf(stderr, "failed: %s\n", what);
            ++failures;
        }
    };
    // A colon separates the parts of an HFS path, so a colon within a POSIX name turns into a
    // slash: "x:y" becomes "x/y", and back again below.
    check(HFSPathFromPOSIXPath(first + "/x:y") == "disk:x/y", "first volume keeps its name");
    check(HFSPathFromPOSIXPath(second + "/x:y") == "disk 1:x/y", "second volume gets a number");
    check(POSIXPathFromHFSPath("disk 1:x/y") == second + "/x:y", "HFS path finds second volume");
    check(POSIXPathFromHFSPath("disk:") == first, "HFS path finds first volume's root");

    FSCatalogInfo rootInfo{}, volumeInfo{}, otherInfo{};
    // Made only after the mounts, so that the paths lead to the roots of the new volumes and not
    // to the folders they cover.
    FSRef rootRef = RefOf("/"), firstRef = RefOf(first), secondRef = RefOf(second);
    constexpr FSCatalogInfoBitmap kWanted = kFSCatInfoVolume | kFSCatInfoNodeID;
    FSGetCatalogInfo(&rootRef, kWanted, &rootInfo, nullptr, nullptr, nullptr);
    FSGetCatalogInfo(&firstRef, kWanted, &volumeInfo, nullptr, nullptr, nullptr);
    FSGetCatalogInfo(&secondRef, kWanted, &otherInfo, nullptr, nullptr, nullptr);
    check(volumeInfo.nodeID == fsRtDirID, "mount point is a root folder");
    check(volumeInfo.volume != rootInfo.volume && volumeInfo.volume != otherInfo.volume,
          "three volumes, three numbers");

    MakeFolder(first + "/sub");
    MakeFile(first + "/item");
    FSRef item = RefOf(first + "/item");
    AliasHandle alias = nullptr;
    check(FSNewAlias(nullptr, &item, &alias) == noErr, "alias made");
    // The move stays within one volume, so it is a plain rename and the item remains the same
    // file. The path at the time the alias was made no longer exists, hence wasChanged must be
    // set.
    check(std::rename((first + "/item").c_str(), (first + "/sub/moved").c_str()) == 0, "moved");
    FSRef found{};
    Boolean wasChanged = false;
    check(FSResolveAlias(nullptr, alias, &found, &wasChanged) == noErr && wasChanged,
          "alias resolved on its volume");
    check(PathOf(found) == first + "/sub/moved", "alias found the moved item");
    FSVolumeRefNum volume = 0;
    FSCatalogInfo foundInfo{};
    FSGetCatalogInfo(&found, kFSCatInfoVolume, &foundInfo, nullptr, nullptr, nullptr);
    volume = foundInfo.volume;
    check(volume == volumeInfo.volume, "found item lies on the alias's volume");
    DisposeHandle(reinterpret_cast<Handle>(alias));
    return failures;
}

TEST(Volumes, NamesStayUniqueAndAliasesStayOnTheirVolume) {
    ScratchFolder scratch;
    ExpectChildPasses(checkTwoVolumesOfOneName, In(scratch));
}

// Counts by asking for successive indexes until one fails; a failure at index 4 gives 3, one at
// index 1 gives 0.
ItemCount volumeCount() {
    ItemCount index = 1;
    while (FSGetVolumeInfo(kFSInvalidVolumeRefNum, index, nullptr, kFSVolInfoNone, nullptr, nullptr,
                           nullptr) == noErr)
        ++index;
    return index - 1;
}

// Makes a new reference on each call, so the same path can give a plain folder before a mount and
// a volume's root after it.
FSCatalogInfo volumeFactsOf(const std::string& path) {
    FSRef ref = RefOf(path);
    FSCatalogInfo info{};
    FSGetCatalogInfo(&ref, kFSCatInfoVolume | kFSCatInfoNodeID, &info, nullptr, nullptr, nullptr);
    return info;
}

// The volumes are kept between lookups; a mount or an unmount made after they were first read
// must show at the next lookup. Runs in a child with a mount namespace of its own.
int checkVolumesFollowMounts(const std::string& root) {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr))
        return kCannotMount;
    std::string disk = root + "/disk";
    MakeFolder(disk);
    int failures = 0;
    auto check = [&](bool passed, const char* what) {
        if (!passed) {
            std::fprintf(stderr, "failed: %s\n", what);
            ++failures;
        }
    };
    // These first lookups also make sure the volumes have been read before the mount, so the later
    // checks show that a kept list is renewed.
    FSCatalogInfo before = volumeFactsOf(disk);
    ItemCount countBefore = volumeCount();
    check(before.nodeID != fsRtDirID, "a plain folder before the mount");
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m") != 0)
        return kCannotMount;
    FSCatalogInfo mounted = volumeFactsOf(disk);
    check(mounted.nodeID == fsRtDirID, "the mount point is a volume's root at once");
    check(mounted.volume != before.volume, "the new volume has a number of its own");
    check(volumeCount() == countBefore + 1, "the new volume is listed");
    check(HFSPathFromPOSIXPath(disk) == "disk:", "the new volume is found by its name");
    if (umount(disk.c_str()) != 0)
        return kCannotMount;
    FSCatalogInfo after = volumeFactsOf(disk);
    check(after.nodeID != fsRtDirID && after.volume == before.volume,
          "after the unmount the folder is on its old volume again");
    check(volumeCount() == countBefore, "the unmounted volume is no longer listed");
    return failures;
}

TEST(Volumes, KeptVolumesFollowMountsAndUnmounts) {
    ScratchFolder scratch;
    std::string root = In(scratch);
    // Kept here before the fork: the child must not take this process's for its own.
    ASSERT_GT(volumeCount(), 0u);
    ExpectChildPasses(checkVolumesFollowMounts, root);
}

} // namespace
