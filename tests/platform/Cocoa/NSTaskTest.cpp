/*
 * Runs real system programs through NSTask and checks arguments, exit status, running state,
 * refused launches and inherited descriptors. For captured output, outputOf fixes the order:
 * attach the pipe, launch, read to the end, then wait. Where output does not matter,
 * launchedTaskWithLaunchPath creates and starts the child in one call.
 */
#include "Cocoa/NSTask.h"
#include "Cocoa/NSPipe.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

QByteArray outputOf(NSTask& task) {
    auto pipe = NSPipe::pipe();
    EXPECT_NE(pipe, nullptr);
    task.setStandardOutput(pipe);
    EXPECT_TRUE(task.launch());
    // Reading comes before waiting: a child that fills the pipe blocks until someone reads, so
    // waiting first could hang both sides.
    QByteArray output = pipe->fileHandleForReading()->readDataToEndOfFile();
    task.waitUntilExit();
    return output;
}

} // namespace

TEST(NSTask, ArgumentsReachTheProgramIntactWithoutAShell) {
    NSTask task;
    task.setLaunchPath("/usr/bin/printf");
    // printf reuses its format for each further argument, so every argument comes back in its own
    // brackets and the empty last one shows as [].
    task.setArguments({"[%s]\n", "two words", "it's \"quoted\"", "line one\nline two", "-rmf",
                       "$(touch /tmp/x) `id` ; *", ""});
    EXPECT_EQ(outputOf(task), QByteArray("[two words]\n[it's \"quoted\"]\n[line one\nline two]\n"
                                         "[-rmf]\n[$(touch /tmp/x) `id` ; *]\n[]\n"));
    EXPECT_FALSE(task.isRunning());
    EXPECT_EQ(task.terminationStatus(), 0);
}

TEST(NSTask, TerminationStatusIsTheExitStatus) {
    auto task = NSTask::launchedTaskWithLaunchPath("/bin/sh", {"-c", "exit 3"});
    ASSERT_NE(task, nullptr);
    // The shell may already have exited by now; before the wait the status must still read -1.
    EXPECT_EQ(task->terminationStatus(), -1);
    task->waitUntilExit();
    EXPECT_FALSE(task->isRunning());
    EXPECT_EQ(task->terminationStatus(), 3);
}

TEST(NSTask, IsRunningUntilTheChildEnds) {
    auto task = NSTask::launchedTaskWithLaunchPath("/bin/sleep", {"0.3"});
    ASSERT_NE(task, nullptr);
    EXPECT_GT(task->processIdentifier(), 0);
    EXPECT_TRUE(task->isRunning());
    task->waitUntilExit();
    EXPECT_FALSE(task->isRunning());
}

TEST(NSTask, ProgramsThatCannotStartAreRefusedAtLaunch) {
    QTemporaryDir folder;
    QString plainFile = folder.filePath("not-executable");
    // The temporary QFile closes at the end of this statement and leaves an empty file without
    // execute permission.
    ASSERT_TRUE(QFile(plainFile).open(QIODevice::WriteOnly));

    for (const QString& path : {QString("/no/such/program"), plainFile, folder.path(), QString()}) {
        SCOPED_TRACE(path.toStdString());
        NSTask task;
        task.setLaunchPath(path);
        EXPECT_FALSE(task.launch());
        EXPECT_FALSE(task.isRunning());
        EXPECT_EQ(NSTask::launchedTaskWithLaunchPath(path, {}), nullptr);
    }
}

TEST(NSTask, ChildInheritsOnlyTheStandardDescriptors) {
    int inheritable = ::open("/dev/null", O_RDONLY); // deliberately without close-on-exec
    ASSERT_GE(inheritable, 0);
    NSTask task;
    task.setLaunchPath("/bin/ls");
    task.setArguments({"/proc/self/fd"});
    // Away from a terminal ls prints one name per line. Trimming drops the final newline, which
    // would otherwise add an empty entry to the count.
    QList<QByteArray> descriptors = outputOf(task).trimmed().split('\n');
    ::close(inheritable);
    // ls's own handle on the folder is the only one beyond 0, 1 and 2.
    EXPECT_LE(descriptors.size(), 4) << descriptors.join(' ').toStdString();
}

// The read can end only if the parent keeps no write end of the pipe open itself.
TEST(NSTask, ReadingAnEmptyOutputEndsWhenTheChildExits) {
    NSTask task;
    task.setLaunchPath("/bin/true");
    EXPECT_EQ(outputOf(task), QByteArray());
}
