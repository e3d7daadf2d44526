// finder choose, with the tests' probe plug-in offering a menu of the test's choosing.
#include "FinderProcess.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

std::string probeFolder() {
    return buildDirectory() + "/tests/ProbePlugIns";
}

// The menu reaches the plug-in through the environment: runFinder() hands this process's variables
// on to the program, so TONDRA_PROBE_MENU has to be set before that call. It is unset afterwards,
// so that a later run in the same process does not inherit this menu.
FinderResult runWithProbe(const char* menu, std::vector<std::string> arguments,
                          const std::string& home) {
    setenv("TONDRA_PROBE_MENU", menu, 1);
    // Goes in front of the caller's arguments, so that {"choose", "1", file} becomes --plugins,
    // the folder, choose, 1, file. The vector is a copy, which leaves the caller's table
    // untouched.
    arguments.insert(arguments.begin(), {"--plugins", probeFolder()});
    FinderResult result = runFinder(arguments, home);
    unsetenv("TONDRA_PROBE_MENU");
    return result;
}

} // namespace

TEST(FinderChooseTest, ChoosesByTitleWithOrWithoutProductWordOrByID) {
    ScratchFolder home;
    std::string first = home.write("a.txt", "x");
    std::string second = home.write("b.txt", "x");
    struct Case {
        const char* menu;
        const char* command;
        const char* handled;
    };
    // The expected line carries the command's ID, then the number of items. "Probe Second Item"
    // and "Second Item" both have to reach ID 2 for the two files, while "1" is taken as an ID.
    const Case cases[] = {
        {"flat", "Probe Second Item", "ProbeCM handled 2 for 2 items\n"},
        {"flat", "Second Item", "ProbeCM handled 2 for 2 items\n"},
        {"flat", "1", "ProbeCM handled 1 for 2 items\n"},
        {"submenu", "Second Item", "ProbeCM handled 2 for 2 items\n"},
        {"submenu", "Loose", "ProbeCM handled 3 for 2 items\n"},
    };
    for (const Case& c : cases) {
        FinderResult result =
            runWithProbe(c.menu, {"choose", c.command, first, second}, home.path());
        EXPECT_EQ(result.exitStatus, 0) << c.command << "\n" << result.err;
        EXPECT_EQ(result.out, c.handled) << c.menu << " " << c.command;
    }
}

TEST(FinderChooseTest, RefusesCommandsNotOfferedAndItemsThatDoNotExist) {
    ScratchFolder home;
    std::string item = home.write("a.txt", "x");
    struct Case {
        const char* menu;
        std::vector<std::string> arguments;
        int exitStatus;
        const char* error;
    };
    // Status 2 stands for a command line that lacks its command or its items; the other refusals
    // end with 1.
    const Case cases[] = {
        {"flat", {"choose", "Paste", item}, 1, "no plug-in offers \"Paste\""},
        // In a submenu the word is the submenu's title, not part of the commands'.
        {"submenu", {"choose", "Probe First", item}, 1, "no plug-in offers"},
        {"none", {"choose", "1", item}, 1, "no plug-in offers \"1\""},
        {"flat", {"choose"}, 2, "choose needs the command"},
        {"flat", {"choose", "First"}, 2, "at least one item"},
        {"flat", {"choose", "First", home.path() + "/missing"}, 1, "cannot refer to"},
        {"flat", {"--background", "choose", "First", item}, 1, "name no items"},
        {"flat",
         {"--window", home.path() + "/missing", "--background", "menu"},
         1,
         "is not a folder"},
    };
    for (const Case& c : cases) {
        FinderResult result = runWithProbe(c.menu, c.arguments, home.path());
        EXPECT_EQ(result.exitStatus, c.exitStatus) << c.arguments.front() << "\n" << result.err;
        EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
        // The probe's "handled" line would appear here, so empty output shows that it reported no
        // command as handled.
        EXPECT_EQ(result.out, "");
    }
}

TEST(FinderChooseTest, BackgroundClickHandsTheWindowsFolderAlone) {
    ScratchFolder home;
    home.write("Window/inside.txt", "x");
    FinderResult result = runWithProbe(
        "flat", {"--window", home.path() + "/Window", "--background", "choose", "First"},
        home.path());
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    // One item although the folder holds inside.txt: the folder itself counts, its contents do
    // not.
    EXPECT_EQ(result.out, "ProbeCM handled 1 for 1 items\n");
}
