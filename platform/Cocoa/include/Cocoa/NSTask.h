// A child process started from an executable's path with an argument list, never through a
// shell: each argument reaches the program as one argv entry, whatever characters it holds.
// Standard input and standard error are inherited; standard output too unless set.
#pragma once

#include "Cocoa/NSFileHandle.h"
#include "Cocoa/NSPipe.h"
#include "Cocoa/NSString.h"

#include <QStringList>

#include <memory>
#include <sys/types.h>

class NSTask : public NSObject {
  public:
    NSTask() = default;
    // A task still running when its object goes is left to run; it is reaped when it ends.
    ~NSTask() override;

    // A launched task, or nothing when the program could not be started.
    static std::unique_ptr<NSTask> launchedTaskWithLaunchPath(const NSString& launchPath,
                                                              const QStringList& arguments);

    void setLaunchPath(const NSString& launchPath) { mLaunchPath = launchPath; }
    const NSString& launchPath() const { return mLaunchPath; }
    void setArguments(const QStringList& arguments) { mArguments = arguments; }
    const QStringList& arguments() const { return mArguments; }

    // The child writes into the pipe; once launched, this process's copy of the pipe's writing
    // end is closed, so that reading the other end meets end of file when the child is done.
    void setStandardOutput(std::shared_ptr<NSPipe> pipe);
    void setStandardOutput(std::shared_ptr<NSFileHandle> handle);

    // Starts the program. NO when it could not be started (no such file, not executable,
    // already launched); the platform raises an exception there instead.
    BOOL launch();
    // Blocks until the child has ended.
    void waitUntilExit();
    BOOL isRunning();
    // Asks a running child to end (SIGTERM); it may still be running when this returns.
    void terminate();
    // The exit status, or the number of the signal that ended the child; -1 before it ended.
    int terminationStatus() const { return mTerminationStatus; }
    pid_t processIdentifier() const { return mProcessIdentifier; }

  private:
    void recordExit(int waitStatus);

    NSString mLaunchPath;
    QStringList mArguments;
    std::shared_ptr<NSPipe> mStandardOutputPipe;
    std::shared_ptr<NSFileHandle> mStandardOutputHandle;
    pid_t mProcessIdentifier = 0;
    bool mReaped = false;
    int mTerminationStatus = -1;
};
