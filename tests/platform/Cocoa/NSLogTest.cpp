/*
 * Logs lines while an environment variable names a file, then checks the text, process prefix and
 * permissions of that file.
 */
#include "Cocoa/NSLog.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

TEST(NSLog, LinesReachTheFileNamedByTheEnvironment) {
    QTemporaryDir folder;
    QString path = folder.filePath("log.txt");
    setenv("TONDRA_LOG_FILE", path.toUtf8().constData(), 1);
    NSLog("Unable to move %@ to %@", QString("/a/b c"), QString("/d"));
    NSLog("second %d%%", 5);
    // The variable counts at the time of each call: once it is unset, the next line no longer goes
    // to the file.
    unsetenv("TONDRA_LOG_FILE");
    NSLog("not in the file");

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 3); // two lines and the empty rest after the last break
    // The process id follows the program name, and a colon comes after it.
    QByteArray prefix = "CocoaTests[" + QByteArray::number(getpid()) + ":";
    EXPECT_TRUE(lines[0].contains(prefix)) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("] Unable to move /a/b c to /d")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith("] second 5%")) << lines[1].toStdString();
    EXPECT_TRUE(QFile::permissions(path) & QFileDevice::ReadOwner);
    EXPECT_FALSE(QFile::permissions(path) & QFileDevice::ReadOther);
}
