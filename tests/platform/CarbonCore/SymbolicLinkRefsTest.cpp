// A symbolic link is an object of its own. A reference made without following the last
// component names the link: it turns back into the link's path wherever the link goes, the
// catalog describes the link, an alias record made from it finds the link, and nothing done
// through it reaches what the link points to.
#include "CarbonCore/Aliases.h"
#include "CarbonCore/Files.h"
#include "CarbonCore/MacErrors.h"
#include "CarbonCore/MacMemory.h"
#include "FileRefTestSupport.h"
#include "TreeDescription.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

OSStatus itemRef(const std::string& path, FSRef& ref, Boolean* isDirectory = nullptr) {
    return FSPathMakeRefWithOptions(reinterpret_cast<const UInt8*>(path.c_str()),
                                    kFSPathMakeRefDoNotFollowLeafSymlink, &ref, isDirectory);
}

// What the record made from the reference resolves to, with the given mount flags.
std::string resolvedPath(const FSRef& item, unsigned long mountFlags) {
    AliasHandle alias = nullptr;
    EXPECT_EQ(FSNewAlias(nullptr, &item, &alias), noErr);
    if (!alias)
        return {};
    FSRef found{};
    Boolean changed = false;
    OSErr status = FSResolveAliasWithMountFlags(nullptr, alias, &found, &changed, mountFlags);
    DisposeHandle(reinterpret_cast<Handle>(alias));
    return status == noErr ? PathOf(found) : std::string();
}

struct LinkCase {
    const char* what;
    const char* linkText; // relative to the folder "links"
    bool leadsSomewhere;
};

const LinkCase kLinks[] = {
    {"a link to a file", "../targets/file.txt", true},
    {"a link to a folder", "../targets/folder", true},
    {"a link to a link to a folder", "to-folder", true},
    {"a dangling link", "../targets/nothing", false},
    {"a link to itself", "link", false},
};

// targets/file.txt and targets/folder/inner.txt; links/to-folder (a link to targets/folder)
// and the link under test, links/link. The description of the targets as they are then.
TreeDescription makeScene(const ScratchFolder& scratch, const LinkCase& linkCase) {
    MakeFolder(In(scratch, "targets/folder"));
    MakeFolder(In(scratch, "links"));
    MakeFolder(In(scratch, "elsewhere"));
    MakeFile(In(scratch, "targets/file.txt"), "the target's bytes");
    MakeFile(In(scratch, "targets/folder/inner.txt"), "inside");
    EXPECT_EQ(symlink("../targets/folder", In(scratch, "links/to-folder").c_str()), 0);
    EXPECT_EQ(symlink(linkCase.linkText, In(scratch, "links/link").c_str()), 0);
    for (const char* item :
         {"targets/file.txt", "targets/folder/inner.txt", "targets/folder", "targets"})
        SetOldTimes(In(scratch, item), 3600);
    return DescribeTree(In(scratch, "targets"));
}

TEST(SymbolicLinkRefs, AReferenceToALinkIsTheLinkWhereverItGoes) {
    for (const LinkCase& linkCase : kLinks) {
        SCOPED_TRACE(linkCase.what);
        ScratchFolder scratch;
        TreeDescription targets = makeScene(scratch, linkCase);
        std::string link = In(scratch, "links/link");

        FSRef ref{};
        Boolean isDirectory = true;
        ASSERT_EQ(itemRef(link, ref, &isDirectory), noErr);
        EXPECT_FALSE(isDirectory);
        EXPECT_EQ(PathOf(ref), link);

        // The link is not what it points to; followed, the path names that or nothing.
        FSRef followed{};
        OSStatus following =
            FSPathMakeRef(reinterpret_cast<const UInt8*>(link.c_str()), &followed, nullptr);
        if (linkCase.leadsSomewhere) {
            ASSERT_EQ(following, noErr);
            EXPECT_EQ(FSCompareFSRefs(&ref, &followed), errFSRefsDifferent);
        } else {
            EXPECT_EQ(following, fnfErr);
        }

        FSCatalogInfo info{};
        HFSUniStr255 name{};
        ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNodeFlags | kFSCatInfoDataSizes, &info, &name,
                                   nullptr, nullptr),
                  noErr);
        EXPECT_EQ(info.nodeFlags & kFSNodeIsDirectoryMask, 0);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(name.unicode), name.length),
                  u"link");

        for (unsigned long flags : {0ul, kResolveAliasTryFileIDFirst})
            EXPECT_EQ(resolvedPath(ref, flags), link) << "mount flags " << flags;

        ASSERT_EQ(std::rename(link.c_str(), In(scratch, "elsewhere/moved").c_str()), 0);
        EXPECT_EQ(PathOf(ref), In(scratch, "elsewhere/moved"));
        for (unsigned long flags : {0ul, kResolveAliasTryFileIDFirst})
            EXPECT_EQ(resolvedPath(ref, flags), In(scratch, "elsewhere/moved"))
                << "mount flags " << flags;

        EXPECT_EQ(DescribeTree(In(scratch, "targets")), targets);
    }
}

// Changing the catalog information of a link changes the link (its Finder information lives
// in its own sidecar) or fails; what it points to stays as it was.
TEST(SymbolicLinkRefs, CatalogChangesThroughALinkNeverReachItsTarget) {
    for (const LinkCase& linkCase : kLinks) {
        SCOPED_TRACE(linkCase.what);
        ScratchFolder scratch;
        TreeDescription targets = makeScene(scratch, linkCase);
        FSRef ref{};
        ASSERT_EQ(itemRef(In(scratch, "links/link"), ref), noErr);

        FSCatalogInfo info{};
        info.permissions[2] = 0;
        FileInfo finderInfo{'TEXT', 'ttxt', kIsInvisible, {0, 0}, 0};
        std::memcpy(info.finderInfo, &finderInfo, sizeof finderInfo);
        EXPECT_NE(FSSetCatalogInfo(&ref, kFSCatInfoPermissions, &info), noErr);
        EXPECT_EQ(FSSetCatalogInfo(&ref, kFSCatInfoFinderInfo, &info), noErr);
        FSCatalogInfo read{};
        ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoFinderInfo, &read, nullptr, nullptr, nullptr),
                  noErr);
        EXPECT_EQ(std::memcmp(read.finderInfo, info.finderInfo, sizeof info.finderInfo), 0);

        EXPECT_EQ(DescribeTree(In(scratch, "targets")), targets);
    }
}

TEST(SymbolicLinkRefs, OnlyTheLastComponentIsKept) {
    struct PathCase {
        const char* what;
        const char* given;     // below the scratch folder
        const char* reference; // what the reference names, below the scratch folder
        bool isDirectory;
    };
    const PathCase cases[] = {
        {"a link reached through a link to its folder", "linked-links/to-file", "links/to-file",
         false},
        {"a link to a folder named with a final slash", "links/to-folder/", "targets/folder", true},
        {"a folder reached through a link, then \"..\"", "links/to-folder/..", "targets", true},
        {"a folder reached through a link, then \".\"", "links/to-folder/.", "targets/folder",
         true},
        {"a plain file", "targets/file.txt", "targets/file.txt", false},
    };
    ScratchFolder scratch;
    MakeFolder(In(scratch, "targets/folder"));
    MakeFolder(In(scratch, "links"));
    MakeFile(In(scratch, "targets/file.txt"));
    ASSERT_EQ(symlink("../targets/folder", In(scratch, "links/to-folder").c_str()), 0);
    ASSERT_EQ(symlink("../targets/file.txt", In(scratch, "links/to-file").c_str()), 0);
    ASSERT_EQ(symlink("links", In(scratch, "linked-links").c_str()), 0);
    for (const PathCase& pathCase : cases) {
        SCOPED_TRACE(pathCase.what);
        FSRef ref{};
        Boolean isDirectory = !pathCase.isDirectory;
        ASSERT_EQ(itemRef(In(scratch, pathCase.given), ref, &isDirectory), noErr);
        EXPECT_EQ(PathOf(ref), In(scratch, pathCase.reference));
        EXPECT_EQ(bool(isDirectory), pathCase.isDirectory);
    }

    FSRef ref{};
    std::string link = In(scratch, "links/to-file");
    EXPECT_EQ(
        FSPathMakeRefWithOptions(reinterpret_cast<const UInt8*>(link.c_str()), 0x02, &ref, nullptr),
        paramErr);
    EXPECT_EQ(
        FSPathMakeRefWithOptions(nullptr, kFSPathMakeRefDoNotFollowLeafSymlink, &ref, nullptr),
        paramErr);
    EXPECT_EQ(itemRef(In(scratch, "links/missing"), ref), fnfErr);
    EXPECT_EQ(itemRef(In(scratch, "missing/to-file"), ref), fnfErr);
    EXPECT_EQ(itemRef("", ref), fnfErr);
}

} // namespace
