/*
 * Writes a byte array to a file in two ways that share one write loop: through a temporary file
 * renamed over the target, or straight into the target. Either answers true only when its steps,
 * closing included, have succeeded. In place, the old contents are gone as soon as the file is
 * opened, even if writing then fails.
 */
#include "WholeFileWrite.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype written = 0;
    // write may take fewer bytes than asked: of 10, 6 may go first, and the next call offers the
    // other 4.
    while (written < bytes.size()) {
        ssize_t put = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        written += put;
    }
    return true;
}

// The process's umask, read without changing it.
mode_t currentUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:"))
                return mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
    return 022;
}

} // namespace

namespace WholeFileWrite {

bool writeAtomically(const QString& path, const QByteArray& bytes,
                     std::optional<mode_t> permissions) {
    // Beside the target, so the rename stays within one file system; mkostemp puts the real name
    // over the X's.
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // mkostemp makes the file 0600 and fchmod ignores the umask, so it is applied by hand: 0666
    // less 022 gives 0644.
    bool written = writeAll(fd, bytes) &&
                   ::fchmod(fd, permissions.value_or(0666 & ~currentUmask())) == 0 &&
                   ::fsync(fd) == 0;
    // close stands first so that it runs even after a failed write.
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

bool writeInPlace(const QString& path, const QByteArray& bytes, std::optional<mode_t> permissions) {
    int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                    permissions.value_or(0666));
    if (fd < 0)
        return false;
    // The mode given to open counts only for a new file, and is cut by the umask.
    if (permissions && ::fchmod(fd, *permissions) != 0) {
        ::close(fd);
        return false;
    }
    bool written = writeAll(fd, bytes);
    return ::close(fd) == 0 && written;
}

} // namespace WholeFileWrite
