/*
 * Runs the built agent as a child process whose home, runtime folder and log lie in a temporary
 * folder. The constructor prepares these, and start passes them on through the environment. Tests
 * then wait for the log to show that the agent listens, fill its clipboard, and wait for its exit.
 * isRunning is the one place that reaps the child and records its status; the waits and the
 * destructor rely on it.
 */
#include "AgentProcess.h"

#include "AE/AEDataModel.h"
#include "CarbonCore/Files.h"
#include "CarbonCore/MacErrors.h"
#include "Cocoa/NSDistributedNotificationCenter.h"
#include "TondraClipboard.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

// Runs before start, so the agent finds the value in its home when it launches. arg formats the
// number independently of the locale: 0.03 is written with a point.
void writeLifeSpan(const QString& home, double lifeSpan) {
    QString folder = home + "/Library/Preferences";
    QDir().mkpath(folder);
    QFile file(folder + "/com.zindor.TondraAgent.plist");
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<plist version=\"1.0\">\n<dict>\n"
                              "\t<key>AgentLifeSpan</key>\n\t<real>%1</real>\n"
                              "</dict>\n</plist>\n")
                   .arg(lifeSpan)
                   .toUtf8());
}

// Runs an event loop instead of sleeping, so that Qt events and messages of this process are still
// handled during the wait.
void pause(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

QString builtAgentProgram() {
    return qEnvironmentVariable("TONDRA_BUILD_DIR") +
           "/PlugIns/TondraCM.plugin/Contents/Resources/TondraAgent.app/Contents/MacOS/"
           "TondraAgent";
}

AgentProcess::AgentProcess(std::optional<double> lifeSpan) {
    mHome = mScratch.filePath("home");
    mRuntime = mScratch.filePath("runtime");
    mLogFile = mScratch.filePath("agent.log");
    QDir().mkpath(mHome);
    QDir().mkpath(mRuntime);
    // A runtime folder is meant to be accessible to its owner alone, under the XDG base directory
    // rules.
    QFile::setPermissions(mRuntime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (lifeSpan)
        writeLifeSpan(mHome, *lifeSpan);
}

AgentProcess::~AgentProcess() {
    // Covers an agent that was never started and one already reaped. A child not yet reaped keeps
    // its process ID, so the signal below cannot hit another process.
    if (!isRunning())
        return;
    kill(mPid, SIGKILL);
    waitpid(mPid, nullptr, 0);
}

bool AgentProcess::start(Display display) {
    // Inherited values of these variables are dropped first, since a name that appears twice in an
    // environment has no certain value. The agent's own values are added below.
    std::vector<std::string> left = {"HOME=", "XDG_RUNTIME_DIR=", "TONDRA_LOG_FILE="};
    if (display == Display::None)
        left.insert(left.end(), {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="});
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        std::string text = *variable;
        for (const std::string& replaced : left)
            if (text.starts_with(replaced))
                text.clear();
        if (!text.empty())
            variables.push_back(text);
    }
    variables.push_back("HOME=" + mHome.toStdString());
    variables.push_back("XDG_RUNTIME_DIR=" + mRuntime.toStdString());
    variables.push_back("TONDRA_LOG_FILE=" + mLogFile.toStdString());
    // These pointers lead into the strings of variables, so that vector must not change between
    // here and posix_spawn. The null pointer ends the list.
    std::vector<char*> environment;
    for (std::string& variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);

    std::string program = builtAgentProgram().toStdString();
    char* arguments[] = {program.data(), nullptr};
    return posix_spawn(&mPid, program.c_str(), nullptr, nullptr, arguments, environment.data()) ==
           0;
}

bool AgentProcess::waitUntilListening(int milliseconds) {
    NSDistributedNotificationCenter* center = NSDistributedNotificationCenter::defaultCenter();
    if (!center)
        return false;
    QElapsedTimer clock;
    clock.start();
    // A notification reaches only those who already observe it, so one post could be lost while
    // the agent starts. An agent that ends early stops the wait at once.
    while (clock.elapsed() < milliseconds && isRunning()) {
        center->postNotificationName(QStringLiteral("com.zindor.TondraAgent.MoveFiles"),
                                     QStringLiteral("listening?"));
        pause(50);
        if (log().contains("\"listening?\""))
            return true;
    }
    return false;
}

bool AgentProcess::isRunning() {
    // Once a status is recorded the child has been reaped, and its ID must not be waited for
    // again: the system may have given it to another process.
    if (mPid <= 0 || mExitStatus)
        return false;
    int status = 0;
    pid_t reaped = waitpid(mPid, &status, WNOHANG);
    if (reaped == 0)
        return true;
    // An exit with 1 is recorded as 1. An end by a signal, or a failed waitpid, becomes -1, which
    // waitForExit reports as no status.
    mExitStatus = reaped == mPid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
}

std::optional<int> AgentProcess::waitForExit(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (isRunning() && clock.elapsed() < milliseconds)
        pause(20);
    if (isRunning() || !mExitStatus || *mExitStatus < 0)
        return std::nullopt;
    return mExitStatus;
}

bool AgentProcess::putOnClipboard(const std::vector<QString>& paths, int command) const {
    // The clipboard lives in the runtime folder of the session, the agent's here.
    QByteArray ownRuntime = qgetenv("XDG_RUNTIME_DIR");
    // The variable belongs to the whole process, so it is changed only for the clipboard calls and
    // put back before returning.
    qputenv("XDG_RUNTIME_DIR", mRuntime.toUtf8());
    AEDescList list;
    // An initialized descriptor can be disposed of even when AECreateList fails.
    AEInitializeDesc(&list);
    bool made = AECreateList(nullptr, 0, false, &list) == noErr;
    for (const QString& item : paths) {
        FSRef ref;
        QByteArray name = QFile::encodeName(item);
        // The first failure keeps made false and skips the remaining items, so an incomplete list
        // is not stored. Index 0 appends to the list, which keeps the order of paths.
        made = made &&
               FSPathMakeRef(reinterpret_cast<const UInt8*>(name.constData()), &ref, nullptr) ==
                   noErr &&
               AEPutPtr(&list, 0, typeFSRef, &ref, sizeof ref) == noErr;
    }
    if (made)
        Context_StoreInPasteboard(&list, command);
    AEDisposeDesc(&list);
    // Reading back has to happen before the variable is restored, or it would look at this
    // process's own clipboard. Storing two paths must give two files.
    bool stored = made && Pasteboard_GetFiles(false).size() == paths.size();
    qputenv("XDG_RUNTIME_DIR", ownRuntime);
    return stored;
}

QString AgentProcess::log() const {
    QFile file(mLogFile);
    // Before the agent has created its log the answer is an empty string, so callers can poll it
    // from the start.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}
