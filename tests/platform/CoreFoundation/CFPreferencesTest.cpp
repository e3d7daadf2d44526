#include "ScratchFolder.h"

#include "CoreFoundation/CFCppSupport.h"
#include "CoreFoundation/CFNumber.h"
#include "CoreFoundation/CFPreferences.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class CFPreferencesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* home = std::getenv("HOME");
        savedHome = home ? home : "";
        setenv("HOME", scratch.path().c_str(), 1);
    }
    void TearDown() override { setenv("HOME", savedHome.c_str(), 1); }

    std::string plistPath(const char* domain) const {
        return scratch.path() + "/Library/Preferences/" + domain + ".plist";
    }

    static void store(CFStringRef domain, CFStringRef key, int value) {
        CFRef<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberIntType, &value));
        CFPreferencesSetAppValue(key, number.get(), domain);
    }

    static int readInt(CFStringRef domain, CFStringRef key, int fallback) {
        CFRef<CFPropertyListRef> value(CFPreferencesCopyAppValue(key, domain));
        int result = fallback;
        if (!value || CFGetTypeID(value.get()) != CFNumberGetTypeID())
            return fallback;
        CFNumberGetValue(static_cast<CFNumberRef>(value.get()), kCFNumberIntType, &result);
        return result;
    }

    ScratchFolder scratch;
    std::string savedHome;
};

} // namespace

TEST_F(CFPreferencesTest, AnotherProcessesWriteIsSeenAfterSynchronising) {
    CFStringRef domain = CFSTR("org.example.prefs.shared");
    EXPECT_EQ(readInt(domain, CFSTR("ShowSubmenu"), -1), -1);

    pid_t child = fork();
    if (child == 0) {
        store(domain, CFSTR("ShowSubmenu"), 0);
        _exit(CFPreferencesAppSynchronize(domain) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(std::filesystem::exists(plistPath("org.example.prefs.shared")));

    // Until it synchronises, a process keeps what it read.
    EXPECT_EQ(readInt(domain, CFSTR("ShowSubmenu"), -1), -1);
    ASSERT_TRUE(CFPreferencesAppSynchronize(domain));
    EXPECT_EQ(readInt(domain, CFSTR("ShowSubmenu"), -1), 0);
}

TEST_F(CFPreferencesTest, WritesMergeWithOtherKeysAndRemovalsStick) {
    CFStringRef domain = CFSTR("org.example.prefs.merge");
    store(domain, CFSTR("CutBehavior"), 2);
    store(domain, CFSTR("AgentLifeSpan"), -1);
    ASSERT_TRUE(CFPreferencesAppSynchronize(domain));
    CFPreferencesSetAppValue(CFSTR("CutBehavior"), nullptr, domain);
    EXPECT_EQ(readInt(domain, CFSTR("CutBehavior"), 7), 7);
    ASSERT_TRUE(CFPreferencesAppSynchronize(domain));
    EXPECT_EQ(readInt(domain, CFSTR("CutBehavior"), 7), 7);
    EXPECT_EQ(readInt(domain, CFSTR("AgentLifeSpan"), 0), -1);
}

TEST_F(CFPreferencesTest, CorruptFileReadsAsEmptyAndIsKeptAside) {
    CFStringRef domain = CFSTR("org.example.prefs.corrupt");
    scratch.write("Library/Preferences/org.example.prefs.corrupt.plist", "<plist><dict><key>");
    EXPECT_EQ(readInt(domain, CFSTR("ShowSubmenu"), 5), 5);
    store(domain, CFSTR("ShowSubmenu"), 1);
    ASSERT_TRUE(CFPreferencesAppSynchronize(domain));
    EXPECT_TRUE(std::filesystem::exists(plistPath("org.example.prefs.corrupt") + ".corrupt"));
    EXPECT_EQ(readInt(domain, CFSTR("ShowSubmenu"), 5), 1);
}

TEST_F(CFPreferencesTest, DomainNamesCannotLeaveThePreferencesFolder) {
    CFStringRef domain = CFSTR("../escape");
    store(domain, CFSTR("Key"), 1);
    EXPECT_FALSE(CFPreferencesAppSynchronize(domain));
    EXPECT_FALSE(std::filesystem::exists(scratch.path() + "/Library/escape.plist"));
}
