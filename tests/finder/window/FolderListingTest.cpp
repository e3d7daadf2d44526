#include "FolderListing.h"
#include "ItemComments.h"
#include "ScratchFolder.h"

#include "CarbonCore/Files.h"
#include "CarbonCore/MacErrors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

namespace {

// Sets the item's Finder flags through the File Manager, as the agent's alias writer does.
OSErr setFinderFlags(const std::string& path, UInt16 flags) {
    FSRef item{};
    FSCatalogInfo info{};
    if (OSStatus status =
            FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &item, nullptr))
        return static_cast<OSErr>(status);
    // Starts from zeros, so the write also clears the item's type and creator; only the flags are
    // of interest here.
    FileInfo finderInfo{};
    finderInfo.finderFlags = flags;
    std::memcpy(info.finderInfo, &finderInfo, sizeof finderInfo);
    return FSSetCatalogInfo(&item, kFSCatInfoFinderInfo, &info);
}

} // namespace

// Case matters to the expected order: by plain byte values Zebra would come before report.txt, as
// Z is 0x5A and r is 0x72.
TEST(FolderListingTest, HidesSidecarsAndDotFilesAndSortsByNameIgnoringCase) {
    ScratchFolder folder;
    folder.write("report.txt", "text");
    folder.write("._report.txt", "sidecar");
    folder.write("._orphan", "sidecar of nothing");
    folder.write(".hidden", "");
    folder.write("Zebra/inner", "");
    folder.write("Apple", "");
    ASSERT_EQ(writeItemComment(folder.path("Apple"), "a comment"), noErr);

    std::vector<FolderItem> items;
    ASSERT_EQ(listFolder(folder.path(), &items), noErr);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].name, "Apple");
    EXPECT_EQ(items[0].comment, "a comment");
    EXPECT_EQ(items[1].name, "report.txt");
    EXPECT_EQ(items[1].path, folder.path("report.txt"));
    EXPECT_FALSE(items[1].isFolder);
    EXPECT_EQ(items[2].name, "Zebra");
    EXPECT_TRUE(items[2].isFolder);
}

TEST(FolderListingTest, AFolderThatCannotBeReadIsAnErrorAndAnEmptyList) {
    ScratchFolder folder;
    std::string file = folder.write("file", "");
    // A leftover entry shows that a failed listing empties the caller's list instead of leaving
    // old items in it.
    std::vector<FolderItem> items = {{"stale", "/stale", false, {}}};
    EXPECT_EQ(listFolder(folder.path("missing"), &items), fnfErr);
    EXPECT_TRUE(items.empty());
    // A path that exists but is a file gives the same error as a missing one.
    EXPECT_EQ(listFolder(file, &items), fnfErr);
}

// An alias file is known by its Finder information; a sidecar that cannot be read makes a plain
// document, and a folder is a folder whatever its flags.
TEST(FolderListingTest, AliasFilesAreKnownByTheirFinderFlags) {
    ScratchFolder folder;
    ASSERT_EQ(setFinderFlags(folder.write("Alias", ""), kIsAlias), noErr);
    ASSERT_EQ(setFinderFlags(folder.write("Document", "text"), kHasBeenInited), noErr);
    folder.write("Damaged", "");
    folder.write("._Damaged", "not an AppleDouble file");
    folder.write("Folder/inner", "");
    ASSERT_EQ(setFinderFlags(folder.path("Folder"), kIsAlias), noErr);
    // A link shows the Finder information of what it leads to, which has a sidecar of its own.
    ASSERT_EQ(symlink(folder.path("Alias").c_str(), folder.path("Link").c_str()), 0);

    std::vector<FolderItem> items;
    ASSERT_EQ(listFolder(folder.path(), &items), noErr);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].name, "Alias");
    EXPECT_TRUE(items[0].isAlias);
    EXPECT_EQ(items[4].name, "Link");
    EXPECT_TRUE(items[4].isAlias);
    for (size_t other = 1; other < 4; ++other) {
        SCOPED_TRACE(items[other].name);
        EXPECT_FALSE(items[other].isAlias);
    }
    EXPECT_TRUE(items[3].isFolder);
}
