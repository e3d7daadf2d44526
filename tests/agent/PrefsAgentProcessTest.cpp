// The preferences window in a running agent: opened by the Configure message, worked as a person
// would through the automation hook, and what it stored read by the plug-in's way, Core
// Foundation's preferences of the agent's domain in another process.
#include "AgentProcess.h"

#include "Cocoa/NSDistributedNotificationCenter.h"
#include "CoreFoundation/CFCppSupport.h"
#include "CoreFoundation/CFNumber.h"
#include "CoreFoundation/CFPreferences.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

// The windows the agent showed, as the automation hook reports them.
QList<QJsonObject> Shown(const QString& automation) {
    QList<QJsonObject> shown;
    QFile file(automation + "/shown.jsonl");
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty())
                shown.append(QJsonDocument::fromJson(line).object());
    return shown;
}

bool waitFor(const std::function<bool()>& condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 15000) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return condition();
}

// ShowSubmenu and CutBehavior as the plug-in reads them: the stored domain, from disk.
std::optional<long> storedInteger(const QString& home, const char* key) {
    std::string savedHome = std::getenv("HOME");
    setenv("HOME", home.toUtf8().constData(), 1);
    CFStringRef domain = CFSTR("com.zindor.TondraAgent");
    CFPreferencesAppSynchronize(domain);
    CFRef<CFStringRef> name(CFStringCreateWithStdString(key));
    CFRef<CFPropertyListRef> value(CFPreferencesCopyAppValue(name.get(), domain));
    setenv("HOME", savedHome.c_str(), 1);
    long number = 0;
    if (!value || CFGetTypeID(value.get()) != CFNumberGetTypeID() ||
        !CFNumberGetValue(static_cast<CFNumberRef>(value.get()), kCFNumberLongType, &number))
        return std::nullopt;
    return number;
}

class PrefsAgentProcessTest : public testing::Test {
  protected:
    void SetUp() override {
        setenv("TONDRA_AUTOMATION_DIR", automation.path().toUtf8().constData(), 1);
        ASSERT_TRUE(agent.start());
        ASSERT_TRUE(agent.waitUntilListening()) << agent.log().toStdString();
    }
    void TearDown() override { unsetenv("TONDRA_AUTOMATION_DIR"); }

    // Posts Configure and answers the window it shows; answers what the window showed.
    QJsonObject configure(const QByteArray& answers) {
        qsizetype before = Shown(automation.path()).size();
        NSDistributedNotificationCenter::defaultCenter()->postNotificationName(
            "com.zindor.TondraAgent.Configure", std::nullopt);
        EXPECT_TRUE(waitFor([&] { return Shown(automation.path()).size() > before; }))
            << agent.log().toStdString();
        QFile file(automation.path() + "/answers");
        EXPECT_TRUE(file.open(QIODevice::Append));
        file.write(answers);
        file.close();
        QList<QJsonObject> shown = Shown(automation.path());
        return shown.size() > before ? shown.last() : QJsonObject();
    }

    qsizetype answersTaken() const {
        QFile file(automation.path() + "/answers.consumed");
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
    }

    QTemporaryDir automation;
    AgentProcess agent{std::nullopt};
};

TEST_F(PrefsAgentProcessTest, ConfirmedSettingsReachThePlugInsReadingAndCancelledOnesDoNot) {
    QJsonObject window = configure("cancel\n");
    EXPECT_EQ(window["kind"], "window");
    EXPECT_EQ(window["title"], "Tondra Preferences");
    EXPECT_EQ(window["pid"], agent.pid());
    EXPECT_EQ(window["checkboxes"][0]["state"], 1); // the registered default
    EXPECT_EQ(window["matrices"][0]["selectedTag"], 0);
    EXPECT_TRUE(window["texts"].toArray().contains("Items you cut are not recorded."));
    // Cancelled: nothing stored, so the plug-in finds no value.
    ASSERT_TRUE(waitFor([&] { return answersTaken() == 1; }));
    EXPECT_EQ(storedInteger(agent.home(), "ShowSubmenu"), std::nullopt);

    configure("check mSwitchSubmenu 0\nselect mMatrixCutBehavior 2\npress 1\n");
    EXPECT_TRUE(waitFor([&] { return storedInteger(agent.home(), "ShowSubmenu").has_value(); }))
        << agent.log().toStdString();
    EXPECT_EQ(storedInteger(agent.home(), "ShowSubmenu"), 0);
    EXPECT_EQ(storedInteger(agent.home(), "CutBehavior"), 2);

    // Opened again, the window shows what was stored.
    window = configure("cancel\n");
    EXPECT_EQ(window["checkboxes"][0]["state"], 0);
    EXPECT_EQ(window["matrices"][0]["selectedTag"], 2);
    EXPECT_TRUE(agent.isRunning());
}

} // namespace
