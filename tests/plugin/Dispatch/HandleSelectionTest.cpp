// The plug-in's dispatch of a chosen command, met as the host meets it: what lands on the
// private clipboard, whether an agent is launched, and which message a real observer in another
// process (the recording stand-in for the agent) receives, with what object.
#include "DispatchHarness.h"
#include "OtherSession.h"
#include "ScratchFolder.h"

#include "TondraClipboard.h"
#include "TondraCommands.h"

#include "CarbonCore/MacErrors.h"
#include "CoreFoundation/CFNotificationCenter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

long millisecondsSince(Clock::time_point start) {
    return long(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

void pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Gives each test two small files, a folder, a link to that folder and the name of a recording
// file, with no agent running before or after. The plug-in copy and its clipboard are shared by
// tests that run in one process, so what one test leaves there is still there for the next.
class HandleSelectionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plugIn = &ScratchPlugIn::shared();
        // An agent left running would be taken for the one under test: the plug-in would launch
        // none, and the message would land in another recording file.
        ASSERT_TRUE(stopEveryAgent()) << "an agent of another test is still running";
        recording = scratch.path("recording.txt");
        setenv("TONDRA_RECORDING_FILE", recording.c_str(), 1);
        first = scratch.makeFile("first.txt", "1");
        second = scratch.makeFile("second.txt", "2");
        // The spaces and the accented letter check that a path reaches the observer unchanged as
        // the object of a message.
        folder = scratch.makeFolder("Paste here é");
        linkToFolder = scratch.path("To the folder");
        std::filesystem::create_symlink(folder, linkToFolder);
    }

    void TearDown() override {
        EXPECT_TRUE(stopEveryAgent());
        for (pid_t child : children)
            waitpid(child, nullptr, 0);
        unsetenv("TONDRA_RECORDING_FILE");
    }

    OSStatus choose(const std::vector<std::string>& items, SInt32 commandID) {
        AEDescList context = contextOf(items);
        OSStatus status = plugIn->handleSelection(&context, commandID);
        AEDisposeDesc(&context);
        return status;
    }

    // Starts program as a running agent, recording to file, and waits until it observes.
    void startAgent(const std::string& program, const std::string& file) {
        // The child gets its environment at the spawn, so the variable can go back to the test's
        // own file right afterwards. An agent that the plug-in launches later then writes to
        // recording, not to file.
        setenv("TONDRA_RECORDING_FILE", file.c_str(), 1);
        pid_t child = -1;
        char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
        ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environ), 0);
        children.push_back(child);
        setenv("TONDRA_RECORDING_FILE", recording.c_str(), 1);
        // The first line is the ready line, written after the observers are added, so a message
        // posted once this returns is not too early for the agent.
        ASSERT_TRUE(waitForLines(file, 1));
    }

    std::string installedAgentProgram() const {
        return plugIn->root() +
               "/TondraCM.plugin/Contents/Resources/TondraAgent.app/Contents/MacOS/RecordingAgent";
    }

    ScratchPlugIn* plugIn = nullptr;
    ScratchFolder scratch;
    std::string recording;
    std::string first;
    std::string second;
    std::string folder;
    std::string linkToFolder;
    std::vector<pid_t> children;
};

} // namespace

TEST_F(HandleSelectionTest, CutAndCopyRecordTheItemsAndStartAnAgentOnlyWhenNoneRuns) {
    plugIn->installAgent(AgentKind::Recording);

    // No agent runs: Cut launches the bundle's agent and returns without waiting or posting.
    Clock::time_point start = Clock::now();
    EXPECT_EQ(choose({first, second}, kTondraCmdCut), noErr);
    EXPECT_LT(millisecondsSince(start), 1500);
    EXPECT_TRUE(Pasteboard_ContentsWereCut());
    EXPECT_EQ(Pasteboard_GetFiles(false).size(), 2u);
    ASSERT_TRUE(waitForLines(recording, 1));
    // The launched agent is already listening here, so a message posted late would still show up
    // as a second line within this pause.
    pause(300);
    EXPECT_THAT(recordedLines(recording), ElementsAre(StartsWith("ready ")));

    // Another program with the agent's identity runs: Copy only writes the clipboard.
    ASSERT_TRUE(stopEveryAgent());
    std::filesystem::remove(recording);
    std::string other = scratch.path("other.txt");
    startAgent(recordingAgentProgram(), other);
    EXPECT_EQ(choose({second}, kTondraCmdCopy), noErr);
    EXPECT_FALSE(Pasteboard_ContentsWereCut());
    EXPECT_EQ(Pasteboard_GetFiles(false).size(), 1u);
    pause(500);
    EXPECT_FALSE(std::filesystem::exists(recording)) << "the bundle's agent was launched";
    // The one line is the agent's ready line.
    EXPECT_EQ(recordedLines(other).size(), 1u) << "Copy posted a message";
}

TEST_F(HandleSelectionTest, EachCommandPostsItsMessageOnceTheClipboardIsWritten) {
    plugIn->installAgent(AgentKind::Recording);
    startAgent(installedAgentProgram(), recording);
    const std::string none; // no message expected
    struct Case {
        std::vector<std::string> items;
        SInt32 commandID;
        std::string message;
    };
    // The order of the rows matters, since each starts from the clipboard the previous ones left.
    // The first row cuts two items, so the paste after it must say MoveFiles with cut=1 items=2;
    // the copy of one item then turns the next paste into CopyFiles. Before MoveTo one item is
    // cut, yet its message must show cut=0 items=2, which proves that the clipboard was rewritten
    // before the post. Configure still shows the three items of CopyTo, because Preferences writes
    // nothing.
    const Case cases[] = {
        {{first, second}, kTondraCmdCut, none},
        {{folder},
         kTondraCmdPaste,
         "com.zindor.TondraAgent.MoveFiles\t" + folder + "\tcut=1 items=2"},
        {{second}, kTondraCmdCopy, none},
        {{folder},
         kTondraCmdPaste,
         "com.zindor.TondraAgent.CopyFiles\t" + folder + "\tcut=0 items=1"},
        // A paste on a link to a folder goes into the folder.
        {{linkToFolder},
         kTondraCmdPaste,
         "com.zindor.TondraAgent.CopyFiles\t" + folder + "\tcut=0 items=1"},
        {{folder},
         kTondraCmdPasteSecurely,
         "com.zindor.TondraAgent.MoveSecurely\t" + folder + "\tcut=0 items=1"},
        {{folder},
         kTondraCmdPasteAlias,
         "com.zindor.TondraAgent.MakeAliases\t" + folder + "\tcut=0 items=1"},
        {{first}, kTondraCmdCut, none},
        {{first, second}, kTondraCmdMoveTo, "com.zindor.TondraAgent.MoveTo\t-\tcut=0 items=2"},
        {{first}, kTondraCmdCut, none},
        {{second, first, folder},
         kTondraCmdCopyTo,
         "com.zindor.TondraAgent.CopyTo\t-\tcut=0 items=3"},
        {{first}, kTondraCmdPreferences, "com.zindor.TondraAgent.Configure\t-\tcut=0 items=3"},
        {{folder}, 1000, none},
        {{folder}, 1008, none},
        {{folder}, 1010, none},
        {{folder}, -1, none},
        // A paste needs exactly one item.
        {{}, kTondraCmdPaste, none},
        {{first, folder}, kTondraCmdPasteAlias, none},
    };
    // Starts at 1, for the ready line that startAgent waited for.
    size_t seen = recordedLines(recording).size();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.commandID << " on " << c.items.size() << " items");
        ASSERT_EQ(choose(c.items, c.commandID), noErr);
        // The plug-in never posts LogCut: here it marks the end of what the command posted.
        CFNotificationCenterPostNotification(CFNotificationCenterGetDistributedCenter(),
                                             CFSTR("com.zindor.TondraAgent.LogCut"), nullptr,
                                             nullptr, false);
        std::vector<std::string> expected;
        if (!c.message.empty())
            expected.push_back(c.message);
        expected.push_back("com.zindor.TondraAgent.LogCut\t-\t");
        // Waits for the marker, not for a fixed time. After the first Cut, seen is 1 and only the
        // marker is expected, so two lines are enough; the paste that follows starts at 2 and
        // waits for four. A message too many would make added longer than expected, which the size
        // check below catches.
        ASSERT_TRUE(waitForLines(recording, seen + expected.size()));
        std::vector<std::string> lines = recordedLines(recording);
        std::vector<std::string> added(lines.begin() + long(seen), lines.end());
        ASSERT_EQ(added.size(), expected.size()) << added.back();
        // Only the beginning is compared, because the marker's expected text leaves out the
        // clipboard state that ends its line.
        for (size_t index = 0; index < added.size(); ++index)
            EXPECT_THAT(added[index], StartsWith(expected[index]));
        seen = lines.size();
    }
}

TEST_F(HandleSelectionTest, MessagesLaunchTheAgentAndPostOnceItListens) {
    plugIn->installAgent(AgentKind::Recording);
    // Puts one item on the clipboard, which the messages below report as items=1. Copy launches an
    // agent too, so that agent is stopped and its file removed before anything is timed.
    ASSERT_EQ(choose({first}, kTondraCmdCopy), noErr);
    ASSERT_TRUE(stopEveryAgent());
    std::filesystem::remove(recording);

    // A start as slow as one seen on a loaded machine is waited for, and no longer than needed.
    struct Case {
        std::vector<std::string> items;
        SInt32 commandID;
        const char* startDelay;
        // Limits in milliseconds, whereas startDelay is in seconds. A delay of 3 must hold the
        // call for at least 3000, since the agent cannot listen sooner, and 9000 stays below the
        // ten seconds after which the plug-in gives up.
        long fastest;
        long slowest;
        std::string message;
    };
    const Case cases[] = {
        {{folder},
         kTondraCmdPaste,
         "0",
         0,
         2000,
         "com.zindor.TondraAgent.CopyFiles\t" + folder + "\tcut=0 items=1"},
        {{first},
         kTondraCmdPreferences,
         "0",
         0,
         2000,
         "com.zindor.TondraAgent.Configure\t-\tcut=0 items=1"},
        {{folder},
         kTondraCmdPasteAlias,
         "3",
         3000,
         9000,
         "com.zindor.TondraAgent.MakeAliases\t" + folder + "\tcut=0 items=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.commandID << " starting after " << c.startDelay);
        setenv("TONDRA_RECORDING_START_DELAY", c.startDelay, 1);
        Clock::time_point start = Clock::now();
        testing::internal::CaptureStdout();
        ASSERT_EQ(choose(c.items, c.commandID), noErr);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        long elapsed = millisecondsSince(start);
        unsetenv("TONDRA_RECORDING_START_DELAY");
        EXPECT_GE(elapsed, c.fastest);
        EXPECT_LT(elapsed, c.slowest);
        ASSERT_TRUE(waitForLines(recording, 2));
        EXPECT_THAT(recordedLines(recording), ElementsAre(StartsWith("ready "), c.message));
        // The next case needs a launch again; a running agent would simply be sent the message.
        ASSERT_TRUE(stopEveryAgent());
        std::filesystem::remove(recording);
    }
}

TEST_F(HandleSelectionTest, AnAgentThatNeverListensLosesTheMessageWithALine) {
    plugIn->installAgent(AgentKind::Recording);
    // Longer than the plug-in's wait of ten seconds, so the call has to return before the agent
    // listens. About three seconds of the delay are left by then, which the wait of 5000
    // milliseconds further down covers.
    setenv("TONDRA_RECORDING_START_DELAY", "13", 1);
    Clock::time_point start = Clock::now();
    testing::internal::CaptureStdout();
    EXPECT_EQ(choose({folder}, kTondraCmdPaste), errAETimeout);
    std::string printed = testing::internal::GetCapturedStdout();
    long elapsed = millisecondsSince(start);
    unsetenv("TONDRA_RECORDING_START_DELAY");

    EXPECT_EQ(printed, "TondraAgent did not start listening within 10 seconds: "
                       "com.zindor.TondraAgent.CopyFiles not sent.\n");
    EXPECT_GE(elapsed, 10000);
    EXPECT_LT(elapsed, 12500);
    // Once it listens, nothing comes late: the message was dropped, not left to arrive later.
    ASSERT_TRUE(waitForLines(recording, 1, 5000));
    pause(500);
    EXPECT_THAT(recordedLines(recording), ElementsAre(StartsWith("ready ")));
}

TEST_F(HandleSelectionTest, AnAgentOfAnotherSessionIsNoAgentHere) {
    plugIn->installAgent(AgentKind::Recording);
    ASSERT_EQ(choose({first}, kTondraCmdCopy), noErr);
    ASSERT_TRUE(stopEveryAgent());
    std::filesystem::remove(recording);
    const std::string copyFiles = "com.zindor.TondraAgent.CopyFiles\t" + folder + "\tcut=0 items=1";
    const std::string makeAliases =
        "com.zindor.TondraAgent.MakeAliases\t" + folder + "\tcut=0 items=1";

    // The same program runs for the same user, on a second login's bus, or on the bus of a
    // login that has ended since.
    for (bool sessionEnded : {false, true}) {
        SCOPED_TRACE(sessionEnded ? "the other session has ended" : "the other session runs");
        OtherSession other;
        ASSERT_FALSE(other.bus().address().empty()) << "no dbus-daemon";
        std::string otherRecording = scratch.path("other-session.txt");
        std::filesystem::remove(otherRecording);
        ASSERT_GT(other.start(installedAgentProgram(), {"TONDRA_RECORDING_FILE=" + otherRecording}),
                  0);
        ASSERT_TRUE(waitForLines(otherRecording, 1));
        // Done only after the ready line, so that this round is about an agent that had joined its
        // bus and then lost it.
        if (sessionEnded)
            other.bus().end();
        // A search by user and program alone would find the other session's agent here and answer
        // true.
        EXPECT_FALSE(plugIn->processIsRunning(CFSTR("com.zindor.TondraAgent"), nullptr));

        // An agent is started in this session and hears the message.
        ASSERT_EQ(choose({folder}, kTondraCmdPaste), noErr);
        ASSERT_TRUE(waitForLines(recording, 2));
        // That agent counts from then on: no second one is started.
        ASSERT_EQ(choose({folder}, kTondraCmdPasteAlias), noErr);
        ASSERT_TRUE(waitForLines(recording, 3));
        pause(300);
        // Agents started in this session append to the same file, so a second one would add
        // another ready line and break the exact match.
        EXPECT_THAT(recordedLines(recording),
                    ElementsAre(StartsWith("ready "), copyFiles, makeAliases));
        EXPECT_THAT(recordedLines(otherRecording), ElementsAre(StartsWith("ready ")));
        ASSERT_TRUE(stopEveryAgent());
        std::filesystem::remove(recording);
    }
}

TEST_F(HandleSelectionTest, APasteOnAnythingButOneItemNeitherLaunchesNorPosts) {
    plugIn->installAgent(AgentKind::Recording);
    // A context that is no list at all must be turned down just like a list with the wrong number
    // of items.
    AEDesc notAList = {typeNull, nullptr};
    for (SInt32 commandID : {kTondraCmdPaste, kTondraCmdPasteSecurely, kTondraCmdPasteAlias}) {
        SCOPED_TRACE(commandID);
        Clock::time_point start = Clock::now();
        EXPECT_EQ(choose({}, commandID), noErr);
        EXPECT_EQ(choose({folder, first}, commandID), noErr);
        EXPECT_EQ(plugIn->handleSelection(&notAList, commandID), noErr);
        // Covers the three calls together; even one wait for an agent that does not come up would
        // exceed it.
        EXPECT_LT(millisecondsSince(start), 1500);
    }
    pause(300);
    EXPECT_FALSE(plugIn->processIsRunning(CFSTR("com.zindor.TondraAgent"), nullptr));
    EXPECT_FALSE(std::filesystem::exists(recording));
}

TEST_F(HandleSelectionTest, ALostMessageOrAFailedLaunchForCutOrCopyIsReported) {
    // A lost message is answered to the host too; Cut and Copy, which hand nothing on, answer
    // noErr whatever the launch did.
    struct Case {
        AgentKind agent;
        SInt32 commandID;
        const char* printed;
        OSStatus answered;
    };
    // A missing agent and a broken one differ only for Cut and Copy: with no agent in the bundle
    // Cut prints nothing, with a broken one it prints a line. For a command with a message both
    // are the same failure, which names the lost message and answers procNotFound.
    const Case cases[] = {
        {AgentKind::Broken, kTondraCmdCut, "Unable to launch TondraAgent.\n", noErr},
        {AgentKind::Broken, kTondraCmdCopy, "Unable to launch TondraAgent.\n", noErr},
        {AgentKind::Missing, kTondraCmdCut, "", noErr},
        {AgentKind::Broken, kTondraCmdMoveTo,
         "Unable to launch TondraAgent: com.zindor.TondraAgent.MoveTo not sent.\n", procNotFound},
        {AgentKind::Missing, kTondraCmdPreferences,
         "Unable to launch TondraAgent: com.zindor.TondraAgent.Configure not sent.\n",
         procNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandID);
        plugIn->installAgent(c.agent);
        Clock::time_point start = Clock::now();
        testing::internal::CaptureStdout();
        EXPECT_EQ(choose({first, second}, c.commandID), c.answered);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
        EXPECT_LT(millisecondsSince(start), 1500) << "a failed launch is not waited for";
        // Preferences takes no items from the context, so the clipboard says nothing about that
        // row.
        if (c.commandID != kTondraCmdPreferences) {
            EXPECT_EQ(Pasteboard_GetFiles(false).size(), 2u) << "the clipboard is written anyway";
        }
        // MoveTo follows a Cut row, so this also checks that it clears the cut mark although its
        // message is lost. Preferences then finds the clipboard as MoveTo left it, not cut.
        EXPECT_EQ(Pasteboard_ContentsWereCut(), c.commandID == kTondraCmdCut);
        EXPECT_FALSE(plugIn->processIsRunning(CFSTR("com.zindor.TondraAgent"), nullptr));
    }
}

TEST_F(HandleSelectionTest, RunningProcessesAreFoundByTheirExactBundleIdentifier) {
    ProcessSerialNumber process = {};
    EXPECT_FALSE(plugIn->processIsRunning(CFSTR("com.zindor.TondraAgent"), &process));
    // Started by the test and not by the plug-in, so the answer has to come from a search of the
    // running processes.
    startAgent(recordingAgentProgram(), recording);

    EXPECT_TRUE(plugIn->processIsRunning(CFSTR("com.zindor.TondraAgent"), nullptr));
    ASSERT_TRUE(plugIn->processIsRunning(CFSTR("com.zindor.TondraAgent"), &process));
    // The process number carries the pid in its low half and leaves the high half zero.
    EXPECT_EQ(process.highLongOfPSN, 0u);
    EXPECT_EQ(pid_t(process.lowLongOfPSN), children.back());
    // Other letter case, an added component and a bare prefix must all fail to match.
    for (CFStringRef other : {CFSTR("com.zindor.tondraagent"), CFSTR("COM.ZINDOR.TONDRAAGENT"),
                              CFSTR("com.zindor.TondraAgent.x"), CFSTR("com.zindor"), CFSTR("")})
        EXPECT_FALSE(plugIn->processIsRunning(other, nullptr));
}
