// The agent as a process: it starts from the plug-in's bundle, listens, and quits by itself its
// life span after start-up or after its last operation. Life spans of seconds keep the tests
// short; the margins allow for a busy machine.
#include "AgentProcess.h"

#include "Cocoa/NSDistributedNotificationCenter.h"
#include "TondraCommands.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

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

TEST(AgentProcessTest, WithoutADisplayItSaysSoAndEnds) {
    AgentProcess agent(std::nullopt);
    ASSERT_TRUE(agent.start(AgentProcess::Display::None));
    // An exit status: an abort would leave none.
    EXPECT_EQ(agent.waitForExit(20000), 1) << agent.log().toStdString();
    EXPECT_TRUE(agent.log().contains("No display to show windows on")) << agent.log().toStdString();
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

namespace {

// Waits (twenty seconds at most) until a window whose description holds the text was shown.
bool waitUntilShown(const QTemporaryDir& automation, const char* text) {
    QFile shown(automation.filePath("shown.jsonl"));
    QElapsedTimer clock;
    clock.start();
    while (!(shown.open(QIODevice::ReadOnly) && shown.readAll().contains(text))) {
        shown.close();
        if (clock.elapsed() > 20000)
            return false;
        pauseUntil(clock, clock.elapsed() + 50);
    }
    return true;
}

// Starts the agent with the automation hook writing into the folder; answers whether it then
// listens.
bool startWithAutomation(AgentProcess& agent, const QTemporaryDir& automation) {
    qputenv("TONDRA_AUTOMATION_DIR", automation.path().toUtf8());
    bool started = agent.start();
    qunsetenv("TONDRA_AUTOMATION_DIR");
    return started && agent.waitUntilListening();
}

} // namespace

TEST(AgentProcessTest, EndsPromptlyWhenAskedToQuitWhileItAsksAQuestion) {
    QTemporaryDir automation;
    ASSERT_TRUE(automation.isValid());
    AgentProcess agent(std::nullopt);
    QString source = agent.home() + "/Report.txt";
    QString later = agent.home() + "/Notes.txt";
    QString destination = agent.home() + "/Destination";
    QDir().mkpath(destination);
    for (const auto& [file, contents] :
         {std::pair(source, "new"), {later, "notes"}, {destination + "/Report.txt", "old"}}) {
        QFile made(file);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        made.write(contents);
    }
    ASSERT_TRUE(startWithAutomation(agent, automation)) << agent.log().toStdString();
    ASSERT_TRUE(agent.putOnClipboard({source, later}, kTondraCmdCopy));
    post("CopyFiles", destination);
    ASSERT_TRUE(waitUntilShown(automation, "mWarnPanel")) << agent.log().toStdString();

    QElapsedTimer clock;
    clock.start();
    kill(agent.pid(), SIGTERM);

    EXPECT_EQ(agent.waitForExit(10000), 0) << agent.log().toStdString();
    EXPECT_LT(clock.elapsed(), 2000);
    // The question was not answered: nothing is replaced, and the operation went no further.
    QFile kept(destination + "/Report.txt");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "old");
    EXPECT_FALSE(QFile::exists(destination + "/Notes.txt"));
    EXPECT_TRUE(agent.log().contains("1 of 2 items were not pasted")) << agent.log().toStdString();
}

TEST(AgentProcessTest, EndsPromptlyWhenAskedToQuitWhileItShowsItsProgress) {
    QTemporaryDir automation;
    ASSERT_TRUE(automation.isValid());
    AgentProcess agent(std::nullopt);
    QString large = agent.home() + "/Large";
    QString destination = agent.home() + "/Destination";
    QDir().mkpath(destination);
    {
        QFile made(large);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        QByteArray block(1 << 20, 'l');
        for (int megabytes = 0; megabytes < 2048; ++megabytes)
            ASSERT_EQ(made.write(block), block.size());
    }
    // Shown at once: where the copy is fast, it would end within the usual second.
    QDir().mkpath(agent.home() + "/Library/Preferences");
    QFile settings(agent.home() + "/Library/Preferences/com.zindor.TondraAgent.plist");
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                   "\t<key>ProgressWindowDelay</key>\n\t<real>0.05</real>\n</dict>\n</plist>\n");
    settings.close();
    ASSERT_TRUE(startWithAutomation(agent, automation)) << agent.log().toStdString();
    ASSERT_TRUE(agent.putOnClipboard({large}, kTondraCmdCopy));
    post("CopyFiles", destination);
    ASSERT_TRUE(waitUntilShown(automation, "\"name\":\"Progress\"")) << agent.log().toStdString();

    QElapsedTimer clock;
    clock.start();
    kill(agent.pid(), SIGTERM);

    EXPECT_EQ(agent.waitForExit(10000), 0) << agent.log().toStdString();
    EXPECT_LT(clock.elapsed(), 2000);
    // The copy stopped where it was, and nothing of it is left, hidden partial item included.
    EXPECT_TRUE(
        QDir(destination)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
            .isEmpty());
    EXPECT_EQ(QFileInfo(large).size(), qint64(2048) << 20);
}

// A new agent prepares its progress window while it is idle: hidden, the window is never
// reported shown, and the messages that arrive meanwhile are handled as ever.
TEST(AgentProcessTest, ANewAgentShowsNoWindowWhileNoPasteIsSlow) {
    QTemporaryDir automation;
    ASSERT_TRUE(automation.isValid());
    AgentProcess agent(std::nullopt);
    QString source = agent.home() + "/Report.txt";
    QString destination = agent.home() + "/Destination";
    QDir().mkpath(destination);
    {
        QFile made(source);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        made.write("report");
    }
    ASSERT_TRUE(startWithAutomation(agent, automation)) << agent.log().toStdString();
    ASSERT_TRUE(agent.putOnClipboard({source}, kTondraCmdCopy));
    post("CopyFiles", destination);

    // The copy takes its name once it is complete.
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(destination + "/Report.txt") && clock.elapsed() < 20000)
        pauseUntil(clock, clock.elapsed() + 50);
    ASSERT_TRUE(QFile::exists(destination + "/Report.txt")) << agent.log().toStdString();
    // Time enough for a window shown late to be reported.
    pauseUntil(clock, clock.elapsed() + 500);
    QFile shown(automation.filePath("shown.jsonl"));
    EXPECT_FALSE(shown.exists())
        << (shown.open(QIODevice::ReadOnly) ? shown.readAll() : QByteArray()).toStdString();
}

namespace {

// A private session bus whose configuration admits every user, as a misconfigured bus would:
// then only the agent's own check of each sender keeps other users out.
class BusAdmittingEveryone {
  public:
    bool start() {
        QFile::setPermissions(mScratch.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ExeOwner | QFile::ReadOther |
                                                   QFile::ExeOther);
        QString socket = mScratch.filePath("socket");
        QFile config(mScratch.filePath("bus.conf"));
        if (!config.open(QIODevice::WriteOnly))
            return false;
        config.write(
            QStringLiteral("<busconfig><type>session</type><listen>unix:path=%1</listen>"
                           "<auth>EXTERNAL</auth><policy context=\"default\"><allow user=\"*\"/>"
                           "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                           "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>")
                .arg(socket)
                .toUtf8());
        config.close();
        std::string configOption = "--config-file=" + config.fileName().toStdString();
        char* arguments[] = {const_cast<char*>("dbus-daemon"), configOption.data(),
                             const_cast<char*>("--nofork"), nullptr};
        if (posix_spawnp(&mDaemon, "dbus-daemon", nullptr, nullptr, arguments, environ) != 0)
            return false;
        for (int waited = 0; waited < 5000 && !QFile::exists(socket); waited += 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        mAddress = "unix:path=" + socket.toStdString();
        return QFile::exists(socket);
    }
    ~BusAdmittingEveryone() {
        if (mDaemon <= 0)
            return;
        kill(mDaemon, SIGTERM);
        waitpid(mDaemon, nullptr, 0);
    }
    const std::string& address() const { return mAddress; }

  private:
    QTemporaryDir mScratch;
    pid_t mDaemon = -1;
    std::string mAddress;
};

std::string hex(const std::string& text) {
    return QByteArray::fromStdString(text).toHex().toStdString();
}

const char* const kAsAnotherUser = "setpriv --reuid=65534 --regid=65534 --clear-groups ";

// Whether the other user can start the peer where the build put it: every folder above the
// program and its libraries must let that user in, which root's own home, for one, does not.
bool anotherUserCanRunThePeer() {
    std::string command = std::string(kAsAnotherUser) + TONDRA_NOTIFICATION_PEER + " center";
    FILE* peer = popen(command.c_str(), "r");
    if (!peer)
        return false;
    char answer[16] = {};
    bool answered = std::fgets(answer, sizeof answer, peer) != nullptr;
    pclose(peer);
    return answered;
}

} // namespace

TEST(AgentProcessTest, MessagesFromOtherUsersAreIgnoredEvenWhereTheBusAdmitsThem) {
    if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "posting as another user needs root and setpriv";
    if (!anotherUserCanRunThePeer())
        GTEST_SKIP() << "another user cannot run " TONDRA_NOTIFICATION_PEER " from where it is";
    BusAdmittingEveryone bus;
    ASSERT_TRUE(bus.start());
    // This process and the agent both meet on that bus.
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
    AgentProcess agent(std::nullopt);
    ASSERT_TRUE(agent.start());
    ASSERT_TRUE(agent.waitUntilListening()) << agent.log().toStdString();

    // The other user's peer stays on the bus a while after posting, so it can be identified.
    std::string command = "(echo post " + hex("com.zindor.TondraAgent.CopyFiles") + " x" +
                          hex("from-another-user") + "; sleep 1) | " + kAsAnotherUser +
                          TONDRA_NOTIFICATION_PEER;
    FILE* peer = popen(command.c_str(), "r");
    ASSERT_NE(peer, nullptr);
    char answer[16] = {};
    bool posted = std::fgets(answer, sizeof answer, peer) && std::string(answer) == "ok\n";
    EXPECT_TRUE(posted) << "the other user's peer could not post";

    post("CopyFiles", "from-this-user");
    QElapsedTimer clock;
    clock.start();
    while (!agent.log().contains("from-this-user") && clock.elapsed() < 10000)
        pauseUntil(clock, clock.elapsed() + 20);
    pclose(peer);
    EXPECT_TRUE(agent.log().contains("from-this-user")) << agent.log().toStdString();
    EXPECT_FALSE(agent.log().contains("from-another-user")) << agent.log().toStdString();
}
