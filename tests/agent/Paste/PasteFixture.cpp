/*
 * Runs the agent's controller inside the test process, feeds it a clipboard and paste messages,
 * and reads back what it showed. SetUp names the automation folder in the environment before it
 * loads the interface file, then takes the controller off the shared notification centre, so that
 * a test reaches it through deliver or by calling its methods. Answers go into one file of that
 * folder and window descriptions are read from another: allShown parses them, shown filters those,
 * and reports picks the failure reports. The free functions inspect items on disk and compose the
 * English texts to expect.
 */
#include "PasteFixture.h"
#include "FileContents.h"

#include "AE/AEDataModel.h"
#include "CarbonCore/Files.h"
#include "CarbonCore/MacErrors.h"
#include "CarbonCore/MacMemory.h"
#include "CarbonCore/Resources.h"
#include "Cocoa/NSApplication.h"
#include "Cocoa/NSClassRegistry.h"
#include "Cocoa/NSDistributedNotificationCenter.h"
#include "Cocoa/NSNotification.h"
#include "Cocoa/NSUserDefaults.h"
#include "TondraClipboard.h"
#include "TondraCommands.h"
#include "TondraNotifications.h"
#include "TondraSettings.h"
#include "fssupport/AliasData.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

#include <fstream>
#include <sstream>
#include <sys/xattr.h>

namespace fs = std::filesystem;

namespace {

const char kCommentAttribute[] = "user.xdg.comment";

} // namespace

// Each message holds the address of its notification name, not a copy, so it does not matter which
// of the constants is initialised first, and ReportHeading can tell the messages apart by address.
const PasteMessage kCopyThenPaste{"Copy then Paste", kTondraCmdCopy, &kTondraCopyFilesNotification,
                                  &TondraController::tondraCopyFiles};
const PasteMessage kCutThenPaste{"Cut then Paste", kTondraCmdCut, &kTondraMoveFilesNotification,
                                 &TondraController::tondraMoveFiles};
const PasteMessage kCutThenPasteSecurely{"Cut then Paste Securely", kTondraCmdCut,
                                         &kTondraMoveSecurelyNotification,
                                         &TondraController::tondraMoveSecurely};
const PasteMessage kCopyThenPasteAlias{"Copy then Paste Alias", kTondraCmdCopy,
                                       &kTondraMakeAliasesNotification,
                                       &TondraController::tondraMakeAliases};

// Runs before the first SetUp of each suite on this fixture, so the class is registered under its
// name before any interface file is loaded.
void PasteTest::SetUpTestSuite() {
    NSRegisterClass<TondraController>(QStringLiteral("TondraController"));
}

void PasteTest::SetUp() {
    NSApplication::sharedApplication();
    ASSERT_TRUE(mAutomation.isValid());
    // The environment belongs to the whole process, so TearDown must unset this again; it does so
    // after dropping the interface file, which thus has the folder named for as long as it is
    // loaded.
    qputenv("TONDRA_AUTOMATION_DIR", mAutomation.path().toUtf8());
    mNib = NSNib::loadNibNamed(QStringLiteral("MainMenu"), NSApp);
    ASSERT_NE(mNib, nullptr);
    mController = dynamic_cast<TondraController*>(mNib->instantiatedObject());
    ASSERT_NE(mController, nullptr);
    // Messages of other tests on the same bus must not reach this controller. (Not through
    // applicationWillTerminate: that would also have its operations stop at once.)
    if (NSDistributedNotificationCenter* center = NSDistributedNotificationCenter::defaultCenter())
        center->removeObserver(mController);
    mController->stopQuitTimer();
    // The answers written for a paste's dialogs must reach them, not a progress window that a
    // busy machine brings by making a paste outlast the usual second; ProgressTest sets it back.
    NSUserDefaults::standardUserDefaults()->registerDefaults({{kTondraProgressDelayKey, 3600}});
    mDestination = makeFolder("Destination");
}

void PasteTest::TearDown() {
    mNib.reset();
    qunsetenv("TONDRA_AUTOMATION_DIR");
}

// The path must be relative: joined to the base with /, an absolute one would replace it and lead
// outside the test's files.
std::string PasteTest::path(const std::string& relative) const {
    return (mUser.files() / relative).string();
}

std::string PasteTest::makeFile(const std::string& relative, const std::string& contents) const {
    fs::path file = mUser.files() / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << contents;
    return file.string();
}

std::string PasteTest::makeFolder(const std::string& relative) const {
    fs::create_directories(mUser.files() / relative);
    return path(relative);
}

// The items must exist when this is called, so a test of a vanished item removes it afterwards. A
// failed ASSERT ends only this function; the calling test goes on.
void PasteTest::putOnClipboard(const std::vector<std::string>& paths, SInt32 command) {
    AEDescList list;
    AEInitializeDesc(&list);
    ASSERT_EQ(AECreateList(nullptr, 0, false, &list), noErr);
    // As the Finder refers to the items clicked: a symbolic link is the link.
    for (const std::string& item : paths) {
        FSRef ref;
        ASSERT_EQ(FSPathMakeRefWithOptions(reinterpret_cast<const UInt8*>(item.c_str()),
                                           kFSPathMakeRefDoNotFollowLeafSymlink, &ref, nullptr),
                  noErr)
            << item;
        // Index 0 appends to the list, which keeps the order of the paths.
        ASSERT_EQ(AEPutPtr(&list, 0, typeFSRef, &ref, sizeof ref), noErr);
    }
    Context_StoreInPasteboard(&list, command);
    AEDisposeDesc(&list);
    ASSERT_EQ(clipboardItemCount(), paths.size());
}

void PasteTest::deliver(const PasteMessage& message, const std::string& folder) const {
    // Calls the handler directly, so it has returned by the time deliver does; the notification
    // lives on the stack for just that call.
    NSNotification notification(*message.name, QString::fromStdString(folder));
    (mController->*message.handler)(&notification);
}

size_t PasteTest::clipboardItemCount() {
    return Pasteboard_GetFiles(false).size();
}

void PasteTest::answer(const std::string& line) const {
    // Appends, so several answers line up in the order written; an answer has to be there before
    // the paste that needs it, as deliver returns only after the handler.
    std::ofstream(mAutomation.filePath("answers").toStdString(), std::ios::app) << line << "\n";
}

QList<QJsonObject> PasteTest::shown() const {
    QList<QJsonObject> windows = allShown();
    windows.removeIf(
        [](const QJsonObject& window) { return window["name"].toString() == "Progress"; });
    return windows;
}

QList<QJsonObject> PasteTest::allShown() const {
    QList<QJsonObject> windows;
    QFile file(mAutomation.filePath("shown.jsonl"));
    if (!file.open(QIODevice::ReadOnly))
        return windows;
    // One JSON object to a line; the newline at the end leaves an empty last piece, which is
    // skipped.
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty())
            windows.append(QJsonDocument::fromJson(line).object());
    return windows;
}

std::vector<ShownReport> PasteTest::reports() const {
    std::vector<ShownReport> found;
    for (const QJsonObject& window : shown()) {
        QJsonArray texts = window["texts"].toArray();
        if (window["name"].toString() == "FailureReport" && texts.size() == 2)
            found.push_back({texts[0].toString().toStdString(), texts[1].toString().toStdString()});
    }
    return found;
}

std::string ReadFile(const std::string& path) {
    return readFileContents(path).value_or("");
}

bool Exists(const std::string& path) {
    // The link itself is looked at, so a dangling one exists. Only a definite "not found" gives
    // false: another error, such as a folder that may not be searched, counts as existing.
    std::error_code ignored;
    return fs::symlink_status(path, ignored).type() != fs::file_type::not_found;
}

std::optional<std::string> CommentOf(const std::string& path) {
    // A comment longer than 4096 bytes makes the call fail and so reads as none. The value has no
    // terminating null, hence the explicit length below.
    char value[4096];
    ssize_t size = lgetxattr(path.c_str(), kCommentAttribute, value, sizeof value);
    if (size < 0)
        return std::nullopt;
    return std::string(value, static_cast<size_t>(size));
}

bool SetComment(const std::string& path, const std::string& comment) {
    return lsetxattr(path.c_str(), kCommentAttribute, comment.data(), comment.size(), 0) == 0;
}

std::string ReplaceQuestion(const std::string& shownName) {
    return "An item named “" + shownName +
           "” already exists in this location. Do you want to replace it with the one you’re "
           "pasting?";
}

std::string ProtectedFolderText(const std::string& name) {
    return "“" + name +
           "” can’t be replaced because it is one of your own folders (your home, Library or "
           "Desktop folder).";
}

std::string ReportLine(const std::string& name, const std::string& reason) {
    return "“" + name + "”: " + reason;
}

std::string ReportHeading(const PasteMessage& message, const std::string& folder) {
    // The folder must come without a trailing slash, which would make this name empty.
    std::string name = fs::path(folder).filename().string();
    if (message.name == &kTondraCopyFilesNotification)
        return "Not everything could be copied to “" + name + "”:";
    if (message.name == &kTondraMoveFilesNotification)
        return "Not everything could be moved to “" + name + "”:";
    if (message.name == &kTondraMoveSecurelyNotification)
        return "Not everything could be moved securely to “" + name + "”:";
    return "Not every alias could be made in “" + name + "”:";
}

std::optional<NSString> AliasFileTarget(const std::string& aliasFile) {
    FSRef ref;
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(aliasFile.c_str()), &ref, nullptr) != noErr)
        return std::nullopt;
    ResFileRefNum file = FSOpenResFile(&ref, fsRdPerm);
    if (file == -1)
        return std::nullopt;
    std::optional<NSString> target;
    if (Handle record = Get1Resource('alis', 0))
        target = aliasInDataToPath(NSData(*record, GetHandleSize(record)));
    // Closing the file releases its resources, so the alias record has to be resolved before this.
    CloseResFile(file);
    return target;
}

// Tests the condition first, then every 20 ms, and once more at the end, so one that comes true
// during the last sleep still counts. It therefore runs at least twice and must bear repeating.
// The sleep handles no events of this thread.
bool Eventually(const std::function<bool()>& condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 5000)
        QThread::msleep(20);
    return condition();
}
