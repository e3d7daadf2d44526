#include "FolderListing.h"
#include "ItemComments.h"
#include "ScratchFolder.h"

#include "CarbonCore/MacErrors.h"

#include <gtest/gtest.h>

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
    std::vector<FolderItem> items = {{"stale", "/stale", false, {}}};
    EXPECT_EQ(listFolder(folder.path("missing"), &items), fnfErr);
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(listFolder(file, &items), fnfErr);
}
