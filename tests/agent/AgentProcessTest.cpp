// The agent as a process: it starts from the plug-in's bundle, listens, and quits by itself its
// life span after start-up or after its last operation. Life spans of seconds keep the tests
// short; the margins allow for a busy machine.
#include "AgentProcess.h"

#include "Cocoa/NSDistributedNotificationCenter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

namespace {

void pauseUntil(const QElapsedTimer& clock, qint64 milliseconds) {
    while (clock.elapsed() < milliseconds) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void post(const QString& verb, const std::optional<QString>& object) {
    NSDistributedNotificationCenter::defaultCenter()->postNotificationName(
        "com.zindor.TondraAgent." + verb, object);
}

} // namespace

TEST(AgentProcessTest, QuitsItsLifeSpanAfterStartingWhenNothingArrives) {
    AgentProcess agent(0.03); // 1.8 seconds
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(agent.start());
    ASSERT_TRUE(agent.waitUntilListening()) << agent.log().toStdString();

    EXPECT_EQ(agent.waitForExit(20000), 0) << agent.log().toStdString();
    EXPECT_GE(clock.elapsed(), 1800);
}

TEST(AgentProcessTest, SettingsMessagesAndIgnoredMessagesDoNotPostponeTheQuit) {
    AgentProcess agent(0.1); // 6 seconds
    ASSERT_TRUE(agent.start());
    ASSERT_TRUE(agent.waitUntilListening()) << agent.log().toStdString();
    QElapsedTimer sinceListening; // the quit timer started before this
    sinceListening.start();

    pauseUntil(sinceListening, 2000);
    post("Configure", std::nullopt);
    post("LogCut", std::nullopt);
    post("MoveFiles", agent.home() + "/missing");
    post("CopyFiles", "relative");

    // Postponed, it would end 8 seconds after listening at the earliest.
    EXPECT_EQ(agent.waitForExit(20000), 0) << agent.log().toStdString();
    EXPECT_LT(sinceListening.elapsed(), 7500);
}

TEST(AgentProcessTest, AnOperationPostponesTheQuitByTheLifeSpan) {
    AgentProcess agent(0.1); // 6 seconds
    QDir().mkpath(agent.home() + "/Destination");
    ASSERT_TRUE(agent.start());
    ASSERT_TRUE(agent.waitUntilListening()) << agent.log().toStdString();
    QElapsedTimer sinceListening;
    sinceListening.start();

    pauseUntil(sinceListening, 2000);
    post("CopyFiles", agent.home() + "/Destination");

    // Without the message it would have ended 6 seconds after listening at the latest.
    pauseUntil(sinceListening, 6800);
    EXPECT_TRUE(agent.isRunning()) << agent.log().toStdString();
    EXPECT_EQ(agent.waitForExit(20000), 0) << agent.log().toStdString();
    EXPECT_GE(sinceListening.elapsed(), 8000);
}

TEST(AgentProcessTest, EndsNormallyWhenTheSystemAsksItToQuit) {
    AgentProcess agent(std::nullopt); // the registered five minutes
    ASSERT_TRUE(agent.start());
    ASSERT_TRUE(agent.waitUntilListening()) << agent.log().toStdString();
    kill(agent.pid(), SIGTERM);
    EXPECT_EQ(agent.waitForExit(10000), 0) << agent.log().toStdString();
}
