// NSWorkspace's refresh request, from this process to a running Finder stand-in, which prints
// each item it is told changed.
#include "FileContents.h"
#include "RunningFinder.h"
#include "ScratchFolder.h"

#include "Cocoa/NSWorkspace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// Asks the Finder to refresh folder once, then waits a few seconds for its output to show it.
bool noteAndWaitFor(const std::string& folder, const std::string& outputFile) {
    NSWorkspace::sharedWorkspace()->noteFileSystemChanged(QString::fromStdString(folder));
    std::string expected = "updated " + folder + "\n";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (readFileContents(outputFile).value_or("").find(expected) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace

TEST(WorkspaceRefreshTest, RunningFinderIsToldWhichFoldersChanged) {
    ScratchFolder window, capture;
    std::string output = capture.path("finder.out");
    std::string error;
    std::unique_ptr<RunningFinder> finder = RunningFinder::start(window.path(), &error, output);
    ASSERT_TRUE(finder) << error;

    // Awkward names arrive intact, and a folder that is gone is still named: the windows that
    // showed it need to know.
    const std::string folders[] = {
        window.makeFolder("Two words"),
        window.makeFolder("50% \"done\"\nnext"),
        window.path("Gone away"),
    };
    for (const std::string& folder : folders)
        EXPECT_TRUE(noteAndWaitFor(folder, output)) << folder << "\n" << readFileContents(output).value_or("");
    EXPECT_EQ(finder->stop(), 0);
}

TEST(WorkspaceRefreshTest, NothingHappensWhenNoFinderRuns) {
    ScratchFolder folder;
    auto started = std::chrono::steady_clock::now();
    NSWorkspace::sharedWorkspace()->noteFileSystemChanged(QString::fromStdString(folder.path()));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
}
