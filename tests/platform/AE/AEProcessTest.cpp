/*
 * Checks the process calls against real processes: the test program itself, a spawned peer and two
 * sleeping children. In the serial numbers used here the high half is 0 and the low half is either
 * a pid or a constant such as kCurrentProcess, so the tests build them by hand from pids. walk()
 * collects the pids that GetNextProcess() reports, and stringOf() and numberOf() read single
 * entries of an information dictionary.
 */
#include "AEPeerProcess.h"

#include "AE/Processes.h"
#include "CarbonCore/MacErrors.h"
#include "CoreFoundation/CFCppSupport.h"
#include "CoreFoundation/CFNumber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::string stringOf(CFDictionaryRef dictionary, const char* key) {
    CFRef<CFStringRef> name(CFStringCreateWithStdString(key));
    auto value = static_cast<CFStringRef>(CFDictionaryGetValue(dictionary, name.get()));
    // A missing key and an empty string look the same to the caller, which the test without a
    // bundle makes use of.
    return value ? CFStringCopyStdString(value) : std::string();
}

SInt64 numberOf(CFDictionaryRef dictionary, const char* key) {
    CFRef<CFStringRef> name(CFStringCreateWithStdString(key));
    auto value = static_cast<CFNumberRef>(CFDictionaryGetValue(dictionary, name.get()));
    // A missing key gives -1, which can't be mistaken for the pid of a running process.
    SInt64 number = -1;
    if (value)
        CFNumberGetValue(value, kCFNumberSInt64Type, &number);
    return number;
}

// Starts at kNoProcess and feeds the serial number back in until the call fails, so the pids come
// in the order of the walk.
std::vector<pid_t> walk() {
    std::vector<pid_t> pids;
    ProcessSerialNumber psn{0, kNoProcess};
    OSErr status;
    while ((status = GetNextProcess(&psn)) == noErr)
        pids.push_back(static_cast<pid_t>(psn.lowLongOfPSN));
    EXPECT_EQ(status, procNotFound);
    // The call that ends the walk must leave the serial number at the last process. After pids 10
    // and 20 it still holds 20, and after an empty walk 0.
    EXPECT_EQ(psn.lowLongOfPSN, static_cast<UInt32>(pids.empty() ? 0 : pids.back()));
    return pids;
}

TEST(AEProcesses, WalkListsOnlyTheUsersProcessesInOrder) {
    AEPeerProcess peer;
    ASSERT_TRUE(peer.ready());
    std::vector<pid_t> pids = walk();
    EXPECT_TRUE(std::is_sorted(pids.begin(), pids.end()));
    EXPECT_NE(std::find(pids.begin(), pids.end(), getpid()), pids.end());
    EXPECT_NE(std::find(pids.begin(), pids.end(), peer.pid()), pids.end());
    for (pid_t pid : pids) {
        struct stat status;
        // A process may have ended since the walk. Its /proc folder is then gone, stat() fails and
        // the owner is not checked.
        if (stat(("/proc/" + std::to_string(pid)).c_str(), &status) == 0) {
            EXPECT_EQ(status.st_uid, geteuid()) << pid;
        }
    }
}

TEST(AEProcesses, CurrentProcessHasTwoNames) {
    // The alias holds the constant and not a pid, so comparing the two structures field by field
    // would call them different. SameProcess() and GetProcessPID() have to resolve it.
    ProcessSerialNumber current{}, alias{0, kCurrentProcess};
    ASSERT_EQ(GetCurrentProcess(&current), noErr);
    EXPECT_EQ(current.lowLongOfPSN, static_cast<UInt32>(getpid()));
    Boolean same = false;
    ASSERT_EQ(SameProcess(&current, &alias, &same), noErr);
    EXPECT_TRUE(same);
    pid_t pid = 0;
    ASSERT_EQ(GetProcessPID(&alias, &pid), noErr);
    EXPECT_EQ(pid, getpid());
    ProcessSerialNumber found{};
    ASSERT_EQ(GetProcessForPID(getpid(), &found), noErr);
    EXPECT_EQ(found.lowLongOfPSN, current.lowLongOfPSN);
}

TEST(AEProcesses, InformationComesFromTheBundleOfTheExecutable) {
    AEPeerProcess peer;
    ASSERT_TRUE(peer.ready());
    ProcessSerialNumber psn{0, static_cast<UInt32>(peer.pid())};
    CFRef<CFDictionaryRef> info(
        ProcessInformationCopyDictionary(&psn, kProcessDictionaryIncludeAllInformationMask));
    ASSERT_TRUE(info);
    EXPECT_EQ(stringOf(info.get(), "CFBundleIdentifier"), "org.tondra.test.AEPeer");
    EXPECT_EQ(stringOf(info.get(), "FileCreator"), "TPer");
    EXPECT_EQ(stringOf(info.get(), "FileType"), "APPL");
    // This entry holds the full path of the executable, not just its file name.
    EXPECT_EQ(stringOf(info.get(), "CFBundleExecutable"), AE_PEER_EXECUTABLE);
    EXPECT_TRUE(stringOf(info.get(), "BundlePath").ends_with("/AEPeer.app"));
    EXPECT_EQ(numberOf(info.get(), "pid"), peer.pid());

    // The test program runs from no bundle.
    ProcessSerialNumber self{0, kCurrentProcess};
    CFRef<CFDictionaryRef> own(
        ProcessInformationCopyDictionary(&self, kProcessDictionaryIncludeAllInformationMask));
    ASSERT_TRUE(own);
    EXPECT_EQ(stringOf(own.get(), "CFBundleIdentifier"), "");
    EXPECT_EQ(numberOf(own.get(), "pid"), getpid());
}

TEST(AEProcesses, ProcessesThatDoNotRunAreNotFound) {
    // 0x7FFFFFF0 is 2147483632, far above the highest pid Linux gives out (4194304), so no process
    // can turn up under it.
    ProcessSerialNumber gone{0, 0x7FFFFFF0};
    pid_t pid = 0;
    EXPECT_EQ(GetProcessPID(&gone, &pid), procNotFound);
    EXPECT_EQ(ProcessInformationCopyDictionary(&gone, kProcessDictionaryIncludeAllInformationMask),
              nullptr);
    // A nonzero high half makes the serial number malformed, which is a different error from a
    // process that has ended.
    ProcessSerialNumber bad{1, 5};
    EXPECT_EQ(GetNextProcess(&bad), paramErr);
    ProcessSerialNumber psn{};
    EXPECT_EQ(GetProcessForPID(0x7FFFFFF0, &psn), procNotFound);
}

} // namespace

TEST(AEProcesses, ProcessesOfAnotherSessionBusAreNotFound) {
    // Two children of this process, one started on this session's bus and one on another.
    std::string ours =
        std::getenv("DBUS_SESSION_BUS_ADDRESS") ? std::getenv("DBUS_SESSION_BUS_ADDRESS") : "";
    // An empty bus means that the child runs without the variable, not with an empty one.
    auto start = [](const std::string& bus) {
        pid_t child = fork();
        if (child == 0) {
            if (bus.empty())
                unsetenv("DBUS_SESSION_BUS_ADDRESS");
            else
                setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
            execl("/bin/sleep", "sleep", "10", static_cast<char*>(nullptr));
            // Reached only if execl() fails. _exit() keeps the forked copy from running the test
            // program's exit handlers.
            _exit(127);
        }
        return child;
    };
    pid_t same = start(ours);
    // The second child must differ from this process in either case: it gets a made-up address if
    // there is none here, and no address if there is one.
    pid_t other = start(ours.empty() ? "unix:path=/tmp/another-session" : "");
    ASSERT_GT(same, 0);
    ASSERT_GT(other, 0);
    // The new environment becomes the one the system shows for the child only at exec. A walk
    // before that could still find the parent's.
    usleep(200000); // until both run sleep

    std::vector<pid_t> pids = walk();
    EXPECT_NE(std::find(pids.begin(), pids.end(), same), pids.end());
    EXPECT_EQ(std::find(pids.begin(), pids.end(), other), pids.end());
    // Asking for the process directly must fail like the walk does, although the pid is valid and
    // the process is running.
    ProcessSerialNumber psn{0, static_cast<UInt32>(other)};
    CFRef<CFDictionaryRef> information(
        ProcessInformationCopyDictionary(&psn, kProcessDictionaryIncludeAllInformationMask));
    EXPECT_FALSE(information);

    for (pid_t child : {same, other}) {
        kill(child, SIGKILL);
        // Killing alone would leave zombies, whose pids stay in the process table until they are
        // reaped.
        waitpid(child, nullptr, 0);
    }
}
