/*
 * Exercises the preferences calls on real files, with HOME pointed at a temporary folder so that
 * the user's own preferences stay out of reach. The usual path is to set values in memory,
 * synchronise, and then look both at what reads back and at what lies on disk. A process keeps a
 * domain's values between synchronisations, and that memory is shared by the tests of one run, so
 * each test works in a domain name of its own. A new test needs a fresh name too, or it may see
 * values left by an earlier one.
 */
#include "ScratchFolder.h"

#include "CoreFoundation/CFArray.h"
#include "CoreFoundation/CFCppSupport.h"
#include "CoreFoundation/CFNumber.h"
#include "CoreFoundation/CFPreferences.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Redirects HOME for the length of one test. Preferences paths follow from HOME, so a test must
// use this fixture before it touches a domain; without it the calls would work in the real home
// folder.
class CFPreferencesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* home = std::getenv("HOME");
        // The text is copied before setenv runs, because the pointer from getenv may stop being
        // valid once the variable changes.
        savedHome = home ? home : "";
        setenv("HOME", scratch.path().c_str(), 1);
    }
    void TearDown() override { setenv("HOME", savedHome.c_str(), 1); }

    // The place where a domain's file is expected: "org.example.prefs.shared" gives
    // Library/Preferences/org.example.prefs.shared.plist below the scratch folder. Corrupt and
    // oversized files are looked for at this path with ".corrupt" added.
    std::string plistPath(const char* domain) const {
        return scratch.path() + "/Library/Preferences/" + domain + ".plist";
    }

    // Sets the value for this process; a test that needs it in the file calls
    // CFPreferencesAppSynchronize afterwards and checks its result.
    static void store(CFStringRef domain, CFStringRef key, int value) {
        CFRef<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberIntType, &value));
        CFPreferencesSetAppValue(key, number.get(), domain);
    }

    // Gives the fallback both for a missing key and for a value that is not a number, so the
    // caller should pick a fallback that differs from the value it hopes to read. AgentLifeSpan,
    // stored as -1, is read with 0 for that reason.
    static int readInt(CFStringRef domain, CFStringRef key, int fallback) {
        CFRef<CFPropertyListRef> value(CFPreferencesCopyAppValue(key, domain));
        int result = fallback;
        // The type is checked before the cast, since a property list value may just as well be a
        // string or an array.
        if (!value || CFGetTypeID(value.get()) != CFNumberGetTypeID())
            return fallback;
        CFNumberGetValue(static_cast<CFNumberRef>(value.get()), kCFNumberIntType, &result);
        return result;
    }

    // A member outlives TearDown, so HOME is put back before this folder object is destroyed.
    ScratchFolder scratch;
    std::string savedHome;
};

} // namespace

TEST_F(CFPreferencesTest, AnotherProcessesWriteIsSeenAfterSynchronising) {
    CFStringRef domain = CFSTR("org.example.prefs.shared");
    // This read matters beyond its own check: it makes the parent load the domain while there is
    // no file, which gives the later read before synchronising something old to hold on to.
    EXPECT_EQ(readInt(domain, CFSTR("ShowSubmenu"), -1), -1);

    // A forked child stands in for the other process. It shares no memory with the parent after
    // the fork, so its value can reach the parent through the file and in no other way.
    pid_t child = fork();
    if (child == 0) {
        store(domain, CFSTR("ShowSubmenu"), 0);
        // _exit ends the child without running exit handlers or flushing the output buffers
        // inherited from the parent, and keeps it from going on with the tests. The exit code
        // carries the result of synchronising back to the parent.
        _exit(CFPreferencesAppSynchronize(domain) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The exit code has a meaning only after a normal exit, so WIFEXITED is asked first; a child
    // killed by a signal fails here.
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
    // A null value removes the key. The file still holds 2 at this point, so the removal has to be
    // remembered until the next synchronisation.
    CFPreferencesSetAppValue(CFSTR("CutBehavior"), nullptr, domain);
    EXPECT_EQ(readInt(domain, CFSTR("CutBehavior"), 7), 7);
    ASSERT_TRUE(CFPreferencesAppSynchronize(domain));
    // Synchronising merges with the file, and the old 2 must not come back from it. The fallback 7
    // was never stored, so reading 7 means that the key is gone, while AgentLifeSpan must survive
    // the same merge.
    EXPECT_EQ(readInt(domain, CFSTR("CutBehavior"), 7), 7);
    EXPECT_EQ(readInt(domain, CFSTR("AgentLifeSpan"), 0), -1);
}

TEST_F(CFPreferencesTest, CorruptFileReadsAsEmptyAndIsKeptAside) {
    CFStringRef domain = CFSTR("org.example.prefs.corrupt");
    // The text breaks off inside a key, so it cannot be parsed. The file is put in place before
    // the first read of the domain, because a domain that is already loaded would not look at it.
    scratch.write("Library/Preferences/org.example.prefs.corrupt.plist", "<plist><dict><key>");
    EXPECT_EQ(readInt(domain, CFSTR("ShowSubmenu"), 5), 5);
    store(domain, CFSTR("ShowSubmenu"), 1);
    ASSERT_TRUE(CFPreferencesAppSynchronize(domain));
    // The new value goes to the usual path, and the unreadable file must still exist under its
    // second name once synchronising has returned.
    EXPECT_TRUE(std::filesystem::exists(plistPath("org.example.prefs.corrupt") + ".corrupt"));
    EXPECT_EQ(readInt(domain, CFSTR("ShowSubmenu"), 5), 1);
}

TEST_F(CFPreferencesTest, DomainNamesCannotLeaveThePreferencesFolder) {
    // Put into the usual path, this name gives Library/Preferences/../escape.plist, which is
    // Library/escape.plist, one folder above the preferences. Setting the value reports nothing;
    // the refusal shows when synchronising.
    CFStringRef domain = CFSTR("../escape");
    store(domain, CFSTR("Key"), 1);
    EXPECT_FALSE(CFPreferencesAppSynchronize(domain));
    EXPECT_FALSE(std::filesystem::exists(scratch.path() + "/Library/escape.plist"));
}

TEST_F(CFPreferencesTest, ALongArrayReadsBackWholeAndInOrder) {
    CFStringRef domain = CFSTR("org.example.prefs.long");
    // Long enough to make a slow or recursive reader show, yet below the size limit: even in XML
    // an element such as <integer>49999</integer> takes 24 characters, about 1.2 million for the
    // whole array before white space.
    constexpr int kCount = 50000;
    CFRef<CFMutableArrayRef> numbers(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
    for (int i = 0; i < kCount; ++i) {
        CFRef<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberIntType, &i));
        CFArrayAppendValue(numbers.get(), number.get());
    }
    CFPreferencesSetAppValue(CFSTR("Numbers"), numbers.get(), domain);
    // Synchronizing reads the file back.
    ASSERT_TRUE(CFPreferencesAppSynchronize(domain));
    CFRef<CFPropertyListRef> read(CFPreferencesCopyAppValue(CFSTR("Numbers"), domain));
    ASSERT_TRUE(read && CFGetTypeID(read.get()) == CFArrayGetTypeID());
    auto array = static_cast<CFArrayRef>(read.get());
    // Stops the test on a wrong count, so the loop below cannot index past the end.
    ASSERT_EQ(CFArrayGetCount(array), kCount);
    for (int i = 0; i < kCount; ++i) {
        int value = -1;
        CFNumberGetValue(static_cast<CFNumberRef>(CFArrayGetValueAtIndex(array, i)),
                         kCFNumberIntType, &value);
        ASSERT_EQ(value, i);
    }
}

TEST_F(CFPreferencesTest, AFilePastTheSizeLimitReadsAsEmptyWithALineAndIsKeptAside) {
    CFStringRef domain = CFSTR("org.example.prefs.large");
    const std::string file = plistPath("org.example.prefs.large");
    // The filler is 5 << 20 = 5242880 bytes against a limit of 4194304. The list is otherwise well
    // formed and holds 0 for ShowSubmenu, so reading the fallback 5 shows that the size was the
    // reason and not a parse error.
    std::string contents = "<plist><dict><key>ShowSubmenu</key><integer>0</integer>"
                           "<key>Filler</key><string>" +
                           std::string(5 << 20, 'x') + "</string></dict></plist>";
    scratch.write("Library/Preferences/org.example.prefs.large.plist", contents);
    // Capturing starts before the first read of the domain, since that read is what prints the
    // line.
    testing::internal::CaptureStderr();
    EXPECT_EQ(readInt(domain, CFSTR("ShowSubmenu"), 5), 5);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  file + " holds " + std::to_string(contents.size()) +
                  " bytes, more than the 4 MiB a preferences file may hold; reading it as empty"),
              std::string::npos);

    store(domain, CFSTR("ShowSubmenu"), 1);
    ASSERT_TRUE(CFPreferencesAppSynchronize(domain));
    // Equal sizes show that the large file was set aside whole and not cut at the limit.
    EXPECT_EQ(std::filesystem::file_size(file + ".corrupt"), contents.size());
    EXPECT_EQ(readInt(domain, CFSTR("ShowSubmenu"), 5), 1);
}

TEST_F(CFPreferencesTest, ValuesThatWouldPassTheSizeLimitAreNotWritten) {
    CFStringRef domain = CFSTR("org.example.prefs.toolarge");
    // A small file is written first, so that the refused write below has something it could
    // damage.
    store(domain, CFSTR("ShowSubmenu"), 1);
    ASSERT_TRUE(CFPreferencesAppSynchronize(domain));
    CFRef<CFStringRef> filler(CFStringCreateWithStdString(std::string(5 << 20, 'x')));
    CFPreferencesSetAppValue(CFSTR("Filler"), filler.get(), domain);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(CFPreferencesAppSynchronize(domain));
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "more than the 4 MiB a preferences file may hold"),
              std::string::npos);
    // The file still has the size of the first write, with one small number in it. The refused
    // values must neither replace it nor leave part of the filler there.
    EXPECT_LT(std::filesystem::file_size(plistPath("org.example.prefs.toolarge")), 1000u);
}

// The plug-in asks with CFPreferencesCopyValue for the current user on any host: the same value
// the agent writes with CFPreferencesSetAppValue.
TEST_F(CFPreferencesTest, CopyValueForTheCurrentUserIsTheApplicationsValue) {
    CFStringRef domain = CFSTR("org.example.prefs.user");
    store(domain, CFSTR("ShowSubmenu"), 0);
    CFRef<CFPropertyListRef> value(CFPreferencesCopyValue(
        CFSTR("ShowSubmenu"), domain, kCFPreferencesCurrentUser, kCFPreferencesAnyHost));
    ASSERT_TRUE(value);
    int number = -1;
    ASSERT_EQ(CFGetTypeID(value.get()), CFNumberGetTypeID());
    CFNumberGetValue(static_cast<CFNumberRef>(value.get()), kCFNumberIntType, &number);
    EXPECT_EQ(number, 0);
    // A missing key gives null, so there is no reference to release and no CFRef is needed.
    EXPECT_EQ(CFPreferencesCopyValue(CFSTR("Missing"), domain, kCFPreferencesCurrentUser,
                                     kCFPreferencesAnyHost),
              nullptr);
}
