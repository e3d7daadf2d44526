// The plug-in's questions to the Finder from a process that is not the Finder: the Finder
// stand-in is found among the user's processes and answers over the session bus.
#include "BuiltPlugIn.h"
#include "RunningFinder.h"

#include "AE/EventRecord.h"
#include "CarbonCore/Aliases.h"
#include "CarbonCore/MacErrors.h"
#include "CarbonCore/MacMemory.h"
#include "CoreFoundation/CFBundle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>

namespace {

// Looks up a function the plug-in exports, or answers null when the plug-in does not load. The
// plug-in must be loaded first, because the bundle is then found by its identifier. The static
// belongs to each instantiation, so loading is asked for once per function type.
template <typename Function> Function exported(const char* name) {
    static CFPlugInRef plugIn = loadBuiltPlugIn();
    if (!plugIn)
        return nullptr;
    CFBundleRef bundle = CFBundleGetBundleWithIdentifier(CFSTR("com.zindor.TondraCM"));
    CFStringRef string = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
    auto function = reinterpret_cast<Function>(CFBundleGetFunctionPointerForName(bundle, string));
    CFRelease(string);
    return function;
}

using GetLocation = OSStatus (*)(FSRef*);
using GetLocationAlias = OSErr (*)(AliasHandle*);
using IdleFunction = Boolean (*)(EventRecord*, SInt32*, RgnHandle*);
using IsFinder = Boolean (*)();

// Answers a readable text on failure, so that a failed comparison shows what went wrong.
std::string pathOf(const FSRef& item) {
    char path[PATH_MAX] = {};
    if (FSRefMakePath(&item, reinterpret_cast<UInt8*>(path), sizeof path) != noErr)
        return "<no path>";
    return path;
}

class ScratchWindow {
  public:
    ScratchWindow() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tondra-window.XXXXXX");
        // mkdtemp fills in the X characters in place, hence the writable data. The links are
        // resolved because the test compares this path as text with the one made from a file
        // reference.
        mPath = std::filesystem::canonical(mkdtemp(pattern.data()));
    }
    ~ScratchWindow() { std::filesystem::remove_all(mPath); }
    const std::string& path() const { return mPath; }

  private:
    std::string mPath;
};

TEST(FinderQueriesTest, AskTheRunningFinderForItsWindowsFolder) {
    auto getLocation = exported<GetLocation>("GetFinderInsertionLocationFSRef");
    auto getAlias = exported<GetLocationAlias>("GetFinderInsertionLocationAlias");
    auto isFinder = exported<IsFinder>("RVCurrentProcessIsFinder");
    ASSERT_TRUE(getLocation && getAlias && isFinder);
    // This process is not the Finder, so the location below has to come from the other process.
    EXPECT_FALSE(isFinder());

    ScratchWindow window;
    std::string error;
    std::unique_ptr<RunningFinder> finder = RunningFinder::start(window.path(), &error);
    ASSERT_TRUE(finder) << error;

    FSRef location = {};
    ASSERT_EQ(getLocation(&location), noErr);
    EXPECT_EQ(pathOf(location), window.path());

    AliasHandle alias = nullptr;
    ASSERT_EQ(getAlias(&alias), noErr);
    FSRef resolved = {};
    Boolean wasChanged = false;
    ASSERT_EQ(FSResolveAlias(nullptr, alias, &resolved, &wasChanged), noErr);
    // noErr means that both references name the same item: the alias leads back to the window's
    // folder.
    EXPECT_EQ(FSCompareFSRefs(&resolved, &location), noErr);
    // The alias handle belongs to the caller.
    DisposeHandle(reinterpret_cast<Handle>(alias));
    EXPECT_EQ(finder->stop(), 0);
}

TEST(FinderQueriesTest, WithoutAFinderNothingIsSentAndNothingWaits) {
    auto getLocation = exported<GetLocation>("GetFinderInsertionLocationFSRef");
    ASSERT_TRUE(getLocation);
    auto started = std::chrono::steady_clock::now();
    FSRef location = {};
    EXPECT_EQ(getLocation(&location), procNotFound);
    // Far more than a failed lookup needs, yet short enough to expose a wait for a reply.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST(FinderQueriesTest, IdleFunctionKeepsWaitingEveryHalfSecond) {
    auto idle = exported<IdleFunction>("MyIdleFunction");
    ASSERT_TRUE(idle);
    EventRecord event = {};
    SInt32 sleepTime = 0;
    // Both outputs start with values the function must replace: a sleep time of zero and a region
    // that is not null. The address only serves as a value and is not used as a region.
    RgnHandle region = reinterpret_cast<RgnHandle>(&event);
    EXPECT_FALSE(idle(&event, &sleepTime, &region));
    // Counted in ticks, sixty to the second, so 30 is half a second.
    EXPECT_EQ(sleepTime, 30);
    EXPECT_EQ(region, nullptr);
}

} // namespace
