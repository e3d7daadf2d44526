/*
 * Runs finder once for each row of a table and checks its exit status and a piece of the text it
 * prints. A row passes through runFinder(), which gives back the status with both output streams,
 * and the status then decides which stream is searched. The rows cover answers that succeed (0),
 * command lines that are wrong (2) and requests that fail for other reasons (1).
 */
#include "FinderProcess.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

TEST(FinderCommandLineTest, AnswersHelpVersionAndMisuse) {
    struct Case {
        std::vector<std::string> arguments;
        int exitStatus;
        const char* expectedOut; // in standard output, or standard error on misuse
    };
    // A request for help is answered without the --plugins folder being checked: /nowhere passes
    // there, while /nonexistent fails the plugins command.
    const Case cases[] = {
        {{"--help"}, 0, "usage: finder"},
        {{"--plugins", "/nowhere", "--help"}, 0, "usage: finder"},
        {{"--version"}, 0, "0.1"},
        {{}, 2, "no command given"},
        {{"window"}, 1, "no display"},
        {{"bogus"}, 2, "unknown command bogus"},
        {{"--bogus", "plugins"}, 2, "unknown option --bogus"},
        {{"--plugins"}, 2, "--plugins needs a folder"},
        {{"plugins", "extra"}, 2, "plugins takes no arguments"},
        {{"--plugins", "/nonexistent", "plugins"}, 1, "plug-in folder /nonexistent is missing"},
        {{"--plugins", "/nonexistent", "menu", "/"}, 1, "plug-in folder /nonexistent is missing"},
        {{"--plugins", "/dev/null", "plugins"}, 1, "plug-in folder /dev/null is not a folder"},
        // Options stand after the command too, up to "--".
        {{"plugins", "--help"}, 0, "usage: finder"},
        {{"menu", "/", "--window"}, 2, "--window needs a folder"},
        {{"menu", "-x", "/"}, 2, "unknown option -x"},
        {{"menu", "--", "-x"}, 1, "cannot refer to -x"},
        {{"--json", "choose", "1", "/"}, 2, "choose has no JSON form"},
        {{"plugins", "--json"}, 2, "plugins has no JSON form"},
    };
    ScratchFolder home;
    for (const Case& c : cases) {
        FinderResult result = runFinder(c.arguments, home.path());
        // One row has no arguments, and front() on an empty vector is undefined.
        std::string label = c.arguments.empty() ? "(none)" : c.arguments.front();
        EXPECT_EQ(result.exitStatus, c.exitStatus) << label << "\n" << result.err;
        const std::string& text = c.exitStatus == 0 ? result.out : result.err;
        EXPECT_NE(text.find(c.expectedOut), std::string::npos) << label << "\n" << text;
    }
}
