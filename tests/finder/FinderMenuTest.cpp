#include "FinderProcess.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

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

TEST(FinderMenuTest, JsonFormNamesEveryCommandAndSubmenuWithItsTitleEscaped) {
    ScratchFolder home, items;
    // The sample plug-in titles a command with the first item's name, so the names come back
    // as they reached the plug-in, in a JSON string.
    struct Case {
        const char* name;
        const char* title; // the name as a JSON string's contents
    };
    const Case cases[] = {
        {"two words.txt", "two words.txt"},
        {"say \"hi\".txt", "say \\\"hi\\\".txt"},
        {"back\\slash.txt", "back\\\\slash.txt"},
        {"line\nbreak\tand\x01"
         "control.txt",
         "line\\nbreak\\tand\\u0001control.txt"},
        {"\xC3\xA9t\xC3\xA9 \xE2\x9C\x93.txt", "\xC3\xA9t\xC3\xA9 \xE2\x9C\x93.txt"},
        {"-dash.txt", "-dash.txt"},
        {"--json", "--json"},
    };
    // Named relative to the working folder, which the Finder stand-in inherits, so that a name
    // that starts with a dash stands as it is on the command line.
    std::filesystem::path working = std::filesystem::current_path();
    std::filesystem::current_path(items.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        items.write(c.name, "text");
        FinderResult result =
            runFinder({"--plugins", samplePlugIns(), "menu", "--json", "--", c.name}, home.path());
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(result.out, std::string("[{\"title\":\"Items: 1\",\"id\":1},"
                                          "{\"title\":\"Open ") +
                                  c.title +
                                  "\",\"id\":100},"
                                  "{\"title\":\"Sample\",\"submenu\":["
                                  "{\"title\":\"Premi\xC3\xA8re\",\"id\":201},"
                                  "{\"title\":\"Second\",\"id\":202}]}]\n");
        EXPECT_EQ(result.err, "");
    }
    std::filesystem::current_path(working);
}

TEST(FinderMenuTest, JsonFormOfNothingOfferedAndOfItemsThatCannotBeClicked) {
    ScratchFolder home, items;
    std::string item = items.write("Report.txt", "text");
    FinderResult nothing = runFinder({"menu", "--json", "/", item}, home.path());
    EXPECT_EQ(nothing.exitStatus, 0) << nothing.err;
    EXPECT_EQ(nothing.out, "[]\n");

    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        int exitStatus;
        std::string error;
    };
    const Case cases[] = {
        {"a vanished item",
         {"menu", "--json", item, items.path() + "/Gone"},
         1,
         "cannot refer to " + items.path() + "/Gone"},
        {"a window that is no folder",
         {"--window", items.path() + "/Gone", "--background", "menu", "--json"},
         1,
         "is not a folder"},
        {"an option the command does not know", {"menu", "--json", "-x", item}, 2, "-x"},
        {"no item", {"menu", "--json"}, 2, "at least one item"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FinderResult result = runFinder(c.arguments, home.path());
        EXPECT_EQ(result.exitStatus, c.exitStatus) << result.err;
        EXPECT_EQ(result.out, "");
        // One line tells what went wrong; the usage follows it when the command line was wrong.
        std::string firstLine = result.err.substr(0, result.err.find('\n') + 1);
        EXPECT_TRUE(firstLine.starts_with("finder: ")) << result.err;
        EXPECT_NE(firstLine.find(c.error), std::string::npos) << result.err;
        if (c.exitStatus == 1) {
            EXPECT_EQ(result.err, firstLine);
        }
    }
}
