/*
 * Starts a program as a child process and tracks its end. launch forks, and the child reports a
 * failed exec through a pipe, so the caller learns at once whether the program started.
 * waitUntilExit and isRunning collect the exit status through recordExit. After that mReaped bars
 * further use of the process id, which the system may give to another process.
 */
#include "Cocoa/NSTask.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Retries when a signal interrupts the wait. With WNOHANG a result of 0 means the child still
// runs.
pid_t waitForChild(pid_t pid, int* status, int options) {
    pid_t result;
    do {
        result = ::waitpid(pid, status, options);
    } while (result < 0 && errno == EINTR);
    return result;
}

// Runs in the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void execInChild(const char* path, char* const* argv, int standardOutput,
                              int errorReport) {
    if (standardOutput >= 0 && standardOutput != STDOUT_FILENO)
        ::dup2(standardOutput, STDOUT_FILENO);
    // Nothing but the three standard descriptors survives the exec; the error report stays
    // open until then.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    // The signal mask and ignored signals survive exec, so without this reset the program would
    // inherit ours.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    ::execv(path, argv);
    // Saved at once, before another call can overwrite errno.
    int error = errno;
    (void)!::write(errorReport, &error, sizeof error);
    ::_exit(127);
}

} // namespace

// A child that is still running is left to run; a detached thread waits for it so that it does not
// stay a zombie.
NSTask::~NSTask() {
    if (mProcessIdentifier <= 0 || mReaped)
        return;
    int status = 0;
    if (waitForChild(mProcessIdentifier, &status, WNOHANG) == mProcessIdentifier)
        return;
    pid_t pid = mProcessIdentifier;
    std::thread([pid] {
        int ignored = 0;
        waitForChild(pid, &ignored, 0);
    }).detach();
}

std::unique_ptr<NSTask> NSTask::launchedTaskWithLaunchPath(const NSString& launchPath,
                                                           const QStringList& arguments) {
    auto task = std::make_unique<NSTask>();
    task->setLaunchPath(launchPath);
    task->setArguments(arguments);
    if (!task->launch())
        return nullptr;
    return task;
}

// Pipe and handle exclude each other: setting one clears the other.
void NSTask::setStandardOutput(std::shared_ptr<NSPipe> pipe) {
    mStandardOutputPipe = std::move(pipe);
    mStandardOutputHandle = nullptr;
}

void NSTask::setStandardOutput(std::shared_ptr<NSFileHandle> handle) {
    mStandardOutputHandle = std::move(handle);
    mStandardOutputPipe = nullptr;
}

// A task starts at most once. A failed launch leaves mProcessIdentifier at 0, so it may be tried
// again.
BOOL NSTask::launch() {
    if (mProcessIdentifier != 0 || mLaunchPath.isEmpty())
        return NO;

    // The argument list is built before the fork, because the child of a threaded process must not
    // allocate memory.
    QByteArray path = mLaunchPath.toUtf8();
    std::vector<QByteArray> words{path};
    for (const QString& argument : mArguments)
        words.push_back(argument.toUtf8());
    std::vector<char*> argv;
    // The pointers borrow the buffers in words, which must stay unchanged until the exec.
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int standardOutput = -1;
    if (mStandardOutputPipe)
        standardOutput = mStandardOutputPipe->fileHandleForWriting()->fileDescriptor();
    else if (mStandardOutputHandle)
        standardOutput = mStandardOutputHandle->fileDescriptor();

    int errorReport[2];
    // Close-on-exec makes a successful exec close the child's writing end, which the parent reads
    // as end of file.
    if (::pipe2(errorReport, O_CLOEXEC) != 0)
        return NO;

    pid_t pid = ::fork();
    if (pid == 0)
        execInChild(path.constData(), argv.data(), standardOutput, errorReport[1]);
    ::close(errorReport[1]);
    if (pid < 0) {
        ::close(errorReport[0]);
        return NO;
    }

    // Blocks until the child has run exec or failed. The parent's own writing end must be closed
    // by then, or end of file would never come.
    int childError = 0;
    ssize_t count;
    do {
        count = ::read(errorReport[0], &childError, sizeof childError);
    } while (count < 0 && errno == EINTR);
    ::close(errorReport[0]);
    // Bytes arrived, so exec failed: the child is reaped here and the task stays unlaunched.
    if (count > 0) {
        int ignored = 0;
        waitForChild(pid, &ignored, 0);
        return NO;
    }

    mProcessIdentifier = pid;
    // The child has its own copy; while ours stayed open, a reader would not see end of file when
    // the child exits.
    if (mStandardOutputPipe)
        mStandardOutputPipe->fileHandleForWriting()->closeFile();
    return YES;
}

void NSTask::waitUntilExit() {
    if (mProcessIdentifier <= 0 || mReaped)
        return;
    int status = 0;
    if (waitForChild(mProcessIdentifier, &status, 0) == mProcessIdentifier)
        recordExit(status);
}

BOOL NSTask::isRunning() {
    if (mProcessIdentifier <= 0 || mReaped)
        return NO;
    int status = 0;
    if (waitForChild(mProcessIdentifier, &status, WNOHANG) == mProcessIdentifier)
        recordExit(status);
    return !mReaped;
}

void NSTask::terminate() {
    // isRunning reaps a child that has ended, so the signal goes to a process id that is still
    // ours.
    if (isRunning())
        (void)kill(mProcessIdentifier, SIGTERM);
}

// The status is the exit code, or the signal number if a signal ended the child: 15 after SIGTERM.
void NSTask::recordExit(int waitStatus) {
    mReaped = true;
    if (WIFEXITED(waitStatus))
        mTerminationStatus = WEXITSTATUS(waitStatus);
    else if (WIFSIGNALED(waitStatus))
        mTerminationStatus = WTERMSIG(waitStatus);
}
