// The agent as the user meets it: the first command launches it from the plug-in's bundle, it
// quits by itself after its idle time, and the next command launches it again; an agent of the
// same user in another login session is no agent of this one.
#include "EndToEndUser.h"
#include "OtherSession.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

bool oneAgentRuns(const EndToEndUser& user) {
    return user.runningAgents().size() == 1;
}

} // namespace

TEST(AgentLifetimeTest, QuitsAfterItsIdleTimeAndTheNextCommandLaunchesItAgain) {
    EndToEndUser user(0.05); // three seconds
    ASSERT_EQ(user.startFinder(), "");
    auto report = user.makeFile("Documents/Report.txt", "Quarterly figures\n");

    ASSERT_EQ(user.choose("Cut", {report}).exitStatus, 0);
    ASSERT_TRUE(eventually([&] { return oneAgentRuns(user); })) << user.log();
    pid_t first = user.runningAgents().front();
    ASSERT_TRUE(user.waitUntilAgentListens()) << user.log();

    EXPECT_TRUE(eventually([&] { return user.runningAgents().empty(); }, std::chrono::seconds(60)))
        << user.log();

    ASSERT_EQ(user.choose("Copy", {report}).exitStatus, 0);
    ASSERT_TRUE(eventually([&] { return oneAgentRuns(user); })) << user.log();
    EXPECT_NE(user.runningAgents().front(), first);
    EXPECT_TRUE(user.waitUntilAgentListens()) << user.log();
}

TEST(AgentLifetimeTest, CutAndCopyLaunchOneAgentOnly) {
    EndToEndUser user;
    ASSERT_EQ(user.startFinder(), "");
    auto report = user.makeFile("Documents/Report.txt", "Quarterly figures\n");
    auto notes = user.makeFile("Documents/Notes.txt", "Ideas\n");

    ASSERT_EQ(user.choose("Cut", {report, notes}).exitStatus, 0);
    ASSERT_TRUE(eventually([&] { return oneAgentRuns(user); })) << user.log();
    ASSERT_TRUE(user.waitUntilAgentListens()) << user.log();
    ASSERT_EQ(user.choose("Copy", {report}).exitStatus, 0);
    ASSERT_EQ(user.choose("Cut", {notes}).exitStatus, 0);

    EXPECT_EQ(user.runningAgents().size(), 1u);
}

TEST(AgentLifetimeTest, AnAgentOfAnotherSessionDoesNotKeepThisSessionsFromStarting) {
    // A second login of the same user, or one that ended less than the agent's life span ago.
    for (bool sessionEnded : {false, true}) {
        SCOPED_TRACE(sessionEnded ? "the other session has ended" : "the other session runs");
        EndToEndUser user;
        ASSERT_EQ(user.startFinder(), "");
        auto report = user.makeFile("Inbox/Report.txt", "Quarterly figures\n");
        auto archive = user.makeFolder("Archive");
        OtherSession other;
        ASSERT_FALSE(other.bus().address().empty()) << "no dbus-daemon";
        fs::path otherLog = user.home() / "other-session.log";
        pid_t elsewhere =
            other.start(builtAgentProgram(), {"TONDRA_LOG_FILE=" + otherLog.string()});
        ASSERT_TRUE(eventually([&] {
            return other.bus().names().find("TondraAgent.MoveFiles") != std::string::npos;
        })) << readText(otherLog);
        ASSERT_EQ(user.runningAgents(), std::vector<pid_t>{elsewhere});
        if (sessionEnded) {
            other.bus().end();
            // An agent whose session has ended ends with it.
            EXPECT_TRUE(eventually([&] { return user.runningAgents().empty(); }))
                << readText(otherLog);
            EXPECT_NE(readText(otherLog).find("The session bus has gone away"), std::string::npos)
                << readText(otherLog);
        }

        // Cut starts an agent here, and the paste reaches it at once.
        ASSERT_EQ(user.choose("Cut", {report}).exitStatus, 0);
        EndToEndUser::Outcome paste = user.choose("Paste", {archive});
        EXPECT_EQ(paste.exitStatus, 0);
        EXPECT_EQ(paste.out, "");
        EXPECT_TRUE(eventually([&] { return fs::exists(archive / "Report.txt"); })) << user.log();
        EXPECT_FALSE(fs::exists(report));
        EXPECT_EQ(readText(otherLog).find("Report.txt"), std::string::npos) << readText(otherLog);
        EXPECT_EQ(user.runningAgents().size(), sessionEnded ? 1u : 2u);
    }
}
