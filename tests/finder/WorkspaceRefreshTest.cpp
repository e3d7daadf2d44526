// NSWorkspace's refresh request, from this process to a running Finder stand-in, which prints
// each item it is told changed.
#include "RunningFinder.h"
#include "ScratchFolder.h"

#include "Cocoa/NSWorkspace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

// What the Finder printed once it holds expected, or after a few seconds.
std::string waitForOutput(const std::string& path, const std::string& expected) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string output = readFile(path);
    while (output.find(expected) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        output = readFile(path);
    }
    return output;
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
    std::string expected;
    for (const std::string& folder : folders) {
        NSWorkspace::sharedWorkspace()->noteFileSystemChanged(QString::fromStdString(folder));
        expected += "updated " + folder + "\n";
    }
    EXPECT_EQ(waitForOutput(output, expected), expected);
    EXPECT_EQ(finder->stop(), 0);
}

TEST(WorkspaceRefreshTest, NothingHappensWhenNoFinderRuns) {
    ScratchFolder folder;
    auto started = std::chrono::steady_clock::now();
    NSWorkspace::sharedWorkspace()->noteFileSystemChanged(QString::fromStdString(folder.path()));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
}
