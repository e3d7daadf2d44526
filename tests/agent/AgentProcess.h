// The built agent application run as a process of its own, with a home folder (so a settings
// domain), a clipboard and a log of the test's own.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <optional>
#include <sys/types.h>
#include <vector>

class AgentProcess {
  public:
    // lifeSpan: the AgentLifeSpan stored in the agent's settings (minutes), none for the
    // registered default.
    explicit AgentProcess(std::optional<double> lifeSpan);
    ~AgentProcess();
    AgentProcess(const AgentProcess&) = delete;
    AgentProcess& operator=(const AgentProcess&) = delete;

    enum class Display { Inherited, None };
    // Starts TondraAgent from the plug-in bundle of the build, with this process's display or
    // as where there is none. Answers whether it started.
    bool start(Display display = Display::Inherited);
    // Posts an ignored message again and again until the agent's log says it was received:
    // the agent then observes its messages. Answers NO when that did not happen in time.
    bool waitUntilListening(int milliseconds = 15000);
    // Whether the process is still running (reaps it when it has ended).
    bool isRunning();
    // Waits for the end: the exit status, or nothing when it did not end in time (or was
    // killed by a signal).
    std::optional<int> waitForExit(int milliseconds);

    // Puts the items on the agent's private clipboard as the plug-in does for Cut
    // (kTondraCmdCut) or Copy (kTondraCmdCopy). Answers whether they are all there.
    bool putOnClipboard(const std::vector<QString>& paths, int command) const;

    QString log() const;
    const QString& home() const { return mHome; }
    pid_t pid() const { return mPid; }

  private:
    QTemporaryDir mScratch;
    QString mHome;
    QString mRuntime;
    QString mLogFile;
    pid_t mPid = -1;
    std::optional<int> mExitStatus;
};

// The agent's program inside the built plug-in bundle.
QString builtAgentProgram();
