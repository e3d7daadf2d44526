// The controller inside the test's process: its defaults, the messages it observes, what each
// handler does with the quit timer and with destinations it cannot trust, and its file manager
// callbacks. The life of a whole agent process is in AgentProcessTest.cpp.
#include "TondraController.h"
#include "TondraNotifications.h"

#include "ScratchUser.h"
#include "qt/EventLoop.h"

#include "Cocoa/NSApplication.h"
#include "Cocoa/NSDistributedNotificationCenter.h"
#include "Cocoa/NSNotification.h"
#include "Cocoa/NSTimer.h"
#include "Cocoa/NSUserDefaults.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

using testing::HasSubstr;

namespace {

// One test reads the registered default under this key and another stores life spans of its own
// over it.
const QString kLifeSpanKey = QStringLiteral("AgentLifeSpan");

// An ASSERT in a helper returns from the helper alone: with no center the test is marked as
// failed, but the calling test runs on. An object of nullopt posts the name without any object.
void post(const QString& name, const std::optional<QString>& object) {
    NSDistributedNotificationCenter* center = NSDistributedNotificationCenter::defaultCenter();
    ASSERT_NE(center, nullptr);
    center->postNotificationName(name, object);
}

// A controller whose message handlers only record what arrived, so that the test sees the
// observer registrations themselves. It replaces the handler of each selector the controller
// registers, from the controller's own table of messages.
class RecordingController : public TondraController {
  public:
    // The index sequence takes its length from the type of the message table, so a message added
    // to the table gets a recorder without a change here. The recorders are in place before a test
    // calls awakeFromNib.
    RecordingController() {
        registerRecorders(
            std::make_index_sequence<std::tuple_size_v<decltype(kTondraAgentMessages)>>());
    }

    // "selector name object" for each delivery, in order.
    QStringList deliveries;

  private:
    // The fold over the comma operator makes one registerSelector call for each index, in table
    // order. Each call gets its own instance of recordMessage, because a handler receives only the
    // notification and could not tell otherwise under which selector it was called.
    template <std::size_t... Index> void registerRecorders(std::index_sequence<Index...>) {
        (registerSelector(kTondraAgentMessages[Index].selector,
                          &RecordingController::recordMessage<Index>),
         ...);
    }
    // The handler that replaces the one of the message at Index: the selector recorded is the
    // one under which it was registered.
    template <std::size_t Index> void recordMessage(NSNotification* notification) {
        // The three texts go into one call of arg, which replaces all places in a single pass, so
        // a "%1" inside an object would not be replaced again. "(none)" keeps a missing object
        // apart from an empty string, which would leave nothing after the second space.
        deliveries.append(QStringLiteral("%1 %2 %3")
                              .arg(kTondraAgentMessages[Index].selector, notification->name(),
                                   notification->object().isValid()
                                       ? notification->object().toString()
                                       : "(none)"));
    }
};

// The scratch user is a member, so it exists before SetUp runs and before any test body makes a
// controller or reads the defaults.
class TondraControllerTest : public ::testing::Test {
  protected:
    // A fatal failure here makes the test framework skip the test body, so a test never runs
    // without its destination folder.
    void SetUp() override {
        NSApplication::sharedApplication();
        // mkdir also returns false for a folder that already exists, so the assertion shows that
        // the destination is new as well as present.
        mFolder = path("Destination");
        ASSERT_TRUE(QDir().mkdir(mFolder));
    }

    // A path among the test's own files.
    QString path(const char* name) const {
        return QString::fromStdString((mUser.files() / name).string());
    }
    // Reads the log afresh at each call. A test that wants only its latest lines remembers the
    // size beforehand and looks past it.
    QString log() const { return QString::fromStdString(mUser.log()); }

    // A home, clipboard and log of the test's own, so that other tests' items are never pasted
    // here and the lines read are this test's.
    ScratchUser mUser;
    // The one valid destination, set in SetUp; the paste handlers accept it where they refuse the
    // other objects.
    QString mFolder;
};

} // namespace

TEST_F(TondraControllerTest, RegistersTheDefaultsOnlyInMemory) {
    TondraController controller;
    NSUserDefaults* defaults = NSUserDefaults::standardUserDefaults();
    EXPECT_EQ(defaults->objectForKey(kLifeSpanKey), QVariant(5));
    EXPECT_EQ(defaults->objectForKey(QStringLiteral("ShowSubmenu")), QVariant(1));
    // CutBehavior has no registered default: its object is invalid, while integerForKey turns the
    // absence into 0. Code that reads only the integer cannot tell an unset value from a stored 0.
    EXPECT_FALSE(defaults->objectForKey(QStringLiteral("CutBehavior")).isValid());
    EXPECT_EQ(defaults->integerForKey(QStringLiteral("CutBehavior")), 0);
    QString preferences =
        qEnvironmentVariable("HOME") + "/Library/Preferences/" + defaults->domain() + ".plist";
    // A property list on disk would mean that making a controller had turned the defaults into
    // stored settings of the user.
    EXPECT_FALSE(QFile::exists(preferences));
}

TEST_F(TondraControllerTest, ObservesEachAgentMessageWhateverItsObjectAndNoOtherName) {
    auto controller = std::make_shared<RecordingController>();
    controller->awakeFromNib();

    // Nothing has to exist at this path, since the recorders only write it down.
    const QString folder = QStringLiteral("/any/object");
    struct Case {
        QString name;
        std::optional<QString> object;
        QString delivery; // empty: not delivered
    };
    // The last three names come close to real ones: one differs only in letter case, one has an
    // unlisted ending and one another prefix. Their empty delivery keeps them out of the expected
    // list, so a match by prefix or without regard to case would show as an extra entry.
    const Case cases[] = {
        {kTondraConfigureNotification, std::nullopt,
         "tondraConfigure: com.zindor.TondraAgent.Configure (none)"},
        {kTondraCopyFilesNotification, folder,
         "tondraCopyFiles: com.zindor.TondraAgent.CopyFiles /any/object"},
        {kTondraCopyToNotification, folder,
         "tondraCopyTo: com.zindor.TondraAgent.CopyTo /any/object"},
        {kTondraLogCutNotification, std::nullopt,
         "tondraLogCut: com.zindor.TondraAgent.LogCut (none)"},
        {kTondraMakeAliasesNotification, folder,
         "tondraMakeAliases: com.zindor.TondraAgent.MakeAliases /any/object"},
        {kTondraMoveFilesNotification, std::nullopt,
         "tondraMoveFiles: com.zindor.TondraAgent.MoveFiles (none)"},
        {kTondraMoveSecurelyNotification, folder,
         "tondraMoveSecurely: com.zindor.TondraAgent.MoveSecurely /any/object"},
        {kTondraMoveToNotification, std::nullopt,
         "tondraMoveTo: com.zindor.TondraAgent.MoveTo (none)"},
        {QStringLiteral("com.zindor.TondraAgent.movefiles"), folder, {}},
        {QStringLiteral("com.zindor.TondraAgent.Quit"), std::nullopt, {}},
        {QStringLiteral("com.zindor.TondraCM.MoveFiles"), folder, {}},
    };
    QStringList expected;
    for (const Case& c : cases) {
        post(c.name, c.object);
        if (!c.delivery.isEmpty())
            expected.append(c.delivery);
    }
    // A last message marks the end: everything posted before it has arrived with it.
    post(kTondraLogCutNotification, std::nullopt);
    // The list now holds nine entries: one for each of the eight observed messages, then this end
    // mark.
    expected.append("tondraLogCut: com.zindor.TondraAgent.LogCut (none)");
    // The wait ends at nine or more deliveries, so that surplus ones reach the comparison below
    // instead of running into the time limit.
    EXPECT_TRUE(
        runEventLoopUntil([&] { return controller->deliveries.size() >= expected.size(); }));
    // Gives a duplicate or stray delivery that comes after the end mark the chance to arrive
    // before the lists are compared, order included.
    runEventLoopFor(50);
    EXPECT_EQ(controller->deliveries, expected);
}

TEST_F(TondraControllerTest, StopsObservingWhenTheApplicationTerminates) {
    auto controller = std::make_shared<RecordingController>();
    controller->awakeFromNib();
    post(kTondraConfigureNotification, std::nullopt);
    // This first delivery proves that the observer works; without it the silence after termination
    // would prove nothing.
    ASSERT_TRUE(runEventLoopUntil([&] { return controller->deliveries.size() == 1; }));

    controller->applicationWillTerminate(nullptr);
    post(kTondraConfigureNotification, std::nullopt);
    post(kTondraMoveFilesNotification, mFolder);
    // Nothing is expected, so there is no condition to wait for and the loop runs for a fixed
    // time. The count must stay at the one delivery from before termination.
    runEventLoopFor(300);
    EXPECT_EQ(controller->deliveries.size(), 1);
}

TEST_F(TondraControllerTest, StartsTheQuitTimerFromTheLifeSpanInMinutes) {
    NSUserDefaults* defaults = NSUserDefaults::standardUserDefaults();
    struct Case {
        QVariant lifeSpan; // invalid: the registered default
        double seconds;    // 0: no timer
    };
    // Minutes become seconds: 2 gives 120, the text "3" gives 180 and 0.5 gives 30, while zero,
    // negative and non-numeric values give no timer. The case without a value must stay first: it
    // stores nothing and expects the default of 5 * 60 = 300, and a value stored by an earlier
    // case would still be in the defaults.
    const Case cases[] = {
        {{}, 300.0}, {2, 120.0}, {QStringLiteral("3"), 180.0}, {0.5, 30.0}, {0, 0},
        {-4, 0},     {-0.5, 0},  {QStringLiteral("soon"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lifeSpan.toString().toStdString());
        if (c.lifeSpan.isValid())
            defaults->setObject(c.lifeSpan, kLifeSpanKey);
        // The setting is stored before the controller is made, so each round also shows that a
        // stored value wins over the default the controller registers.
        TondraController controller;
        controller.awakeFromNib();
        if (c.seconds == 0) {
            EXPECT_EQ(controller.quitTimer(), nullptr);
            continue;
        }
        ASSERT_NE(controller.quitTimer(), nullptr);
        EXPECT_TRUE(controller.quitTimer()->isValid());
        EXPECT_DOUBLE_EQ(controller.quitTimer()->timeInterval(), c.seconds);
        // A stopped timer is dropped as well, leaving the same null that a life span of zero
        // gives.
        controller.stopQuitTimer();
        EXPECT_EQ(controller.quitTimer(), nullptr);
    }
}

TEST_F(TondraControllerTest, OperationsRestartTheQuitTimerAndSettingsMessagesLeaveIt) {
    TondraController controller;
    controller.awakeFromNib();
    using Handler = void (TondraController::*)(NSNotification*);
    struct Case {
        const char* name;
        Handler handler;
        bool carriesFolder;
        bool restarts;
    };
    // CopyTo and MoveTo carry no folder and restart the timer all the same, so a missing object
    // alone does not mark a message as one to ignore.
    const Case cases[] = {
        {"CopyFiles", &TondraController::tondraCopyFiles, true, true},
        {"CopyTo", &TondraController::tondraCopyTo, false, true},
        {"MakeAliases", &TondraController::tondraMakeAliases, true, true},
        {"MoveFiles", &TondraController::tondraMoveFiles, true, true},
        {"MoveSecurely", &TondraController::tondraMoveSecurely, true, true},
        {"MoveTo", &TondraController::tondraMoveTo, false, true},
        {"Configure", &TondraController::tondraConfigure, false, false},
        {"LogCut", &TondraController::tondraLogCut, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Holding the old timer keeps it alive after the controller replaces it. Its validity can
        // then still be asked, and the new timer cannot turn up at the same address and pass for
        // the old one.
        std::shared_ptr<NSTimer> before = controller.quitTimer();
        ASSERT_NE(before, nullptr);
        // The handler is called directly, without the notification center, so its effect on the
        // timer is complete when the call returns.
        NSNotification message(QStringLiteral("com.zindor.TondraAgent.") + c.name,
                               c.carriesFolder ? QVariant(mFolder) : QVariant());
        (controller.*c.handler)(&message);
        std::shared_ptr<NSTimer> after = controller.quitTimer();
        ASSERT_NE(after, nullptr);
        EXPECT_TRUE(after->isValid());
        EXPECT_DOUBLE_EQ(after->timeInterval(), 300.0);
        if (c.restarts) {
            // A restart is a new timer with the full 300 seconds, and the old one must be invalid,
            // or it could still fire at its earlier time.
            EXPECT_NE(after, before);
            EXPECT_FALSE(before->isValid());
        } else {
            EXPECT_EQ(after, before);
        }
    }
}

TEST_F(TondraControllerTest, PasteMessagesWithoutAnExistingAbsoluteFolderAreLoggedAndIgnored) {
    QString file = path("file.txt");
    {
        // The inner scope closes the file before use. Its path exists and is of the same form as
        // the valid destination, so only its not being a folder can get it refused.
        QFile created(file);
        ASSERT_TRUE(created.open(QIODevice::WriteOnly));
    }
    auto notAFolder = [](const QString& path) {
        return QStringLiteral("its destination \"%1\" is not the absolute path of a folder.")
            .arg(path);
    };
    TondraController controller;
    controller.awakeFromNib();
    using Handler = void (TondraController::*)(NSNotification*);
    const std::pair<const char*, Handler> handlers[] = {
        {"CopyFiles", &TondraController::tondraCopyFiles},
        {"MakeAliases", &TondraController::tondraMakeAliases},
        {"MoveFiles", &TondraController::tondraMoveFiles},
        {"MoveSecurely", &TondraController::tondraMoveSecurely},
    };
    struct Case {
        QVariant object;
        QString logged;
    };
    // An invalid or non-string object counts as naming no folder. An empty string is still a
    // string, so it gets the second message with empty quotes. "Destination" is refused for being
    // relative, although a folder of that name stands among the test's files.
    const Case cases[] = {
        {QVariant(), "it names no destination folder."},
        {QVariant(42), "it names no destination folder."},
        {QString(), "its destination \"\" is not the absolute path of a folder."},
        {QStringLiteral("Destination"),
         "its destination \"Destination\" is not the absolute path of a folder."},
        {QStringLiteral("../Destination"),
         "its destination \"../Destination\" is not the absolute path of a folder."},
        {path("missing"), notAFolder(path("missing"))},
        {file, notAFolder(file)},
    };
    for (const auto& [name, handler] : handlers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + " " + c.object.toString().toStdString());
            std::shared_ptr<NSTimer> before = controller.quitTimer();
            // Four handlers with seven cases each write to the same log, so only the text past
            // this offset belongs to the current call.
            qsizetype logged = log().size();
            NSNotification message(QStringLiteral("com.zindor.TondraAgent.") + name, c.object);
            (controller.*handler)(&message);
            // The same timer object, still valid, shows that an ignored message does not prolong
            // the life of the agent.
            EXPECT_EQ(controller.quitTimer(), before);
            EXPECT_TRUE(before->isValid());
            EXPECT_THAT(log().mid(logged).toStdString(),
                        HasSubstr(QStringLiteral("Ignored com.zindor.TondraAgent.%1: %2")
                                      .arg(name, c.logged)
                                      .toStdString()));
        }
    }
}

// The controller is passed as the handler of the copy and is never awakened, so its error callback
// has to work without a quit timer or observers.
TEST_F(TondraControllerTest, FileManagerErrorsAreLoggedAndAbandonTheCall) {
    TondraController controller;
    QString missing = path("missing.txt");
    EXPECT_FALSE(
        NSFileManager::defaultManager().copyPath(missing, mFolder + "/copy.txt", &controller));
    EXPECT_FALSE(QFile::exists(mFolder + "/copy.txt"));
    QString logged = log();
    // The error is logged as a printed dictionary whose Path entry is the missing source, not the
    // destination.
    EXPECT_THAT(logged.toStdString(), HasSubstr("File Manager Error: {"));
    EXPECT_THAT(logged.toStdString(), HasSubstr(("Path = \"" + missing + "\";").toStdString()));
}
