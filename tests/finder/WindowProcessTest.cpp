// `finder window` as a process, drawn off screen or on a private X display: other processes
// find its front window over the session bus, and SIGTERM ends it cleanly.
#include "FinderPathQuery.h"
#include "RunningFinder.h"
#include "ScopedVariable.h"
#include "ScratchFolder.h"
#include "VirtualDisplay.h"

#include "AE/ProcessSerialNumber.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

std::string windowTargetOf(pid_t finder) {
    return FinderPathFor({0, static_cast<UInt32>(finder)},
                         "obj {form:prop, want:type(prop), seld:type(fvtg), "
                         "from:obj {form:indx, want:type(cwin), seld:1, from:()}}",
                         600);
}

// Qt's libraries keep no frame pointers, so the fast unwinder stops inside them, and a leak of
// Qt's own that a process ending as it starts may leave (tests/lsan-suppressions.txt) is then
// reported without the frame its suppression names. The window processes of these tests record
// whole stacks.
class WindowProcessTest : public testing::Test {
  private:
    ScopedVariable mFullStacks{"ASAN_OPTIONS", sanitizerOptions() + ":fast_unwind_on_malloc=0"};

    static std::string sanitizerOptions() {
        const char* options = std::getenv("ASAN_OPTIONS");
        return options ? options : "";
    }
};

} // namespace

TEST_F(WindowProcessTest, FirstFolderIsTheFrontWindowAndSigtermEndsIt) {
    ScratchFolder scratch;
    std::string first = std::filesystem::canonical(scratch.makeFolder("First")).string();
    std::string second = std::filesystem::canonical(scratch.makeFolder("Second")).string();
    std::string error;
    auto finder = RunningFinder::startWith({"window", first, second}, &error);
    ASSERT_TRUE(finder) << error;
    EXPECT_EQ(windowTargetOf(finder->pid()), first);
    EXPECT_EQ(finder->stop(), 0);
}

// On an X display Qt reads the connection on a thread of its own, started with the application:
// a SIGTERM taken by that thread must end the program as cleanly as on the main thread.
TEST_F(WindowProcessTest, SigtermEndsItCleanlyOnAnXDisplay) {
    std::string error;
    auto display = VirtualDisplay::start(&error);
    ASSERT_TRUE(display) << error;
    ScopedVariable displayName("DISPLAY", display->name());
    ScopedVariable platform("QT_QPA_PLATFORM", "xcb");
    ScratchFolder scratch;
    std::string folder = std::filesystem::canonical(scratch.makeFolder("Shown")).string();
    auto finder = RunningFinder::startWith({"window", folder}, &error);
    ASSERT_TRUE(finder) << error;
    EXPECT_EQ(windowTargetOf(finder->pid()), folder);
    EXPECT_EQ(finder->stop(), 0);
}
