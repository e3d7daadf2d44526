/*
 * Writes each log message to standard error, to the file named by TONDRA_LOG_FILE if that is set,
 * and to the system log. The first two get a line with time, program, process and thread; the
 * system log gets the bare text.
 */
#include "Cocoa/NSLog.h"

#include <QDateTime>

#include <cerrno>
#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>

namespace {

// Continues after partial writes and interrupted calls; on another error the rest of the bytes is
// dropped silently.
void writeAll(int fd, const QByteArray& bytes) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        ssize_t count = ::write(fd, bytes.constData() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;
        written += count;
    }
}

void appendToLogFile(const QByteArray& line) {
    QByteArray path = qgetenv("TONDRA_LOG_FILE");
    if (path.isEmpty())
        return;
    int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    writeAll(fd, line); // one write per line keeps lines of several processes whole
    ::close(fd);
}

void sendToSystemLog(const QByteArray& message) {
    // The static's initialiser runs once per process, even with several threads logging.
    static bool opened = [] {
        openlog(program_invocation_short_name, LOG_PID, LOG_USER);
        return true;
    }();
    (void)opened;
    // The fixed format keeps percent signs in the message from being read as conversions.
    syslog(LOG_NOTICE, "%s", message.constData());
}

} // namespace

void NSLogMessage(const NSString& message) {
    QByteArray text = message.toUtf8();
    QByteArray line =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8() +
        ' ' + program_invocation_short_name + '[' + QByteArray::number(getpid()) + ':' +
        QByteArray::number(gettid()) + "] " + text + '\n';
    writeAll(STDERR_FILENO, line);
    appendToLogFile(line);
    sendToSystemLog(text);
}
