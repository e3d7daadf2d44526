// The agent as the user meets it: the first command launches it from the plug-in's bundle, it
// quits by itself after its idle time, and the next command launches it again.
#include "EndToEndUser.h"

#include <gtest/gtest.h>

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
