#include "FinderProcess.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

std::string samplePlugIns() {
    return buildDirectory() + "/tests/PlugIns";
}

} // namespace

TEST(FinderMenuTest, PrintsCommandsAndSubmenusAndReleasesTheirTitles) {
    ScratchFolder home, items;
    std::string first = items.write("Report.txt", "text");
    std::string second = items.write("Folder/inner", "");

    // The sample's titles are new strings: leaving them unreleased fails the run under the
    // leak checker.
    FinderResult result = runFinder(
        {"--plugins", samplePlugIns(), "menu", first, items.path() + "/Folder"}, home.path());
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, "Items: 2\t2\n"
                          "Open Report.txt\t100\n"
                          "Sample\n"
                          "  Premi\xC3\xA8re\t201\n"
                          "  Second\t202\n");
    EXPECT_EQ(result.err, "");
}

TEST(FinderMenuTest, PrintsNothingWhenNothingIsOffered) {
    ScratchFolder home, items;
    std::string item = items.write("Report.txt", "text");
    // The built plug-in offers nothing for a volume selected together with a file.
    FinderResult result = runFinder({"menu", "/", item}, home.path());
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, "");
}

TEST(FinderMenuTest, RefusesItemsThatDoNotExist) {
    ScratchFolder home, items;
    std::string item = items.write("Report.txt", "text");
    FinderResult missing = runFinder(
        {"--plugins", samplePlugIns(), "menu", item, items.path() + "/Gone"}, home.path());
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find(items.path() + "/Gone"), std::string::npos) << missing.err;

    FinderResult none = runFinder({"menu"}, home.path());
    EXPECT_EQ(none.exitStatus, 2);
    EXPECT_NE(none.err.find("at least one item"), std::string::npos) << none.err;
}
