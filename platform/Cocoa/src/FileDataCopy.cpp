#include "FileDataCopy.h"

#include <cerrno>
#include <climits>
#include <linux/fs.h>
#include <memory>
#include <sys/ioctl.h>
#include <unistd.h>

namespace FileOperations {

namespace {

constexpr size_t kCopyRangeChunk = size_t(1) << 30;
constexpr size_t kBufferSize = size_t(1) << 20;

enum class RangeResult { Copied, Unsupported, Failed };

// Errors with which copy_file_range says it cannot serve this pair of files; the copy then goes
// on with reads and writes from where it stopped, since it moved both file offsets as it went.
bool MeansUnsupported(int error) {
    return error == EXDEV || error == ENOSYS || error == EOPNOTSUPP || error == EINVAL ||
           error == EBADF || error == ETXTBSY;
}

RangeResult CopyWithCopyRange(int from, int to, int& error) {
    for (bool first = true;; first = false) {
        ssize_t copied = copy_file_range(from, nullptr, to, nullptr, kCopyRangeChunk, 0);
        if (copied > 0)
            continue;
        // Some file systems (procfs, some FUSE ones) answer 0 at once for files that do have
        // data; reading finds out, and costs nothing for a file that is really empty.
        if (copied == 0)
            return first ? RangeResult::Unsupported : RangeResult::Copied;
        if (errno == EINTR)
            continue;
        if (MeansUnsupported(errno))
            return RangeResult::Unsupported;
        error = errno;
        return RangeResult::Failed;
    }
}

int WriteAll(int to, const char* bytes, size_t length) {
    while (length > 0) {
        ssize_t written = write(to, bytes, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes += written;
        length -= size_t(written);
    }
    return 0;
}

int CopyWithReadWrite(int from, int to) {
    auto buffer = std::make_unique<char[]>(kBufferSize);
    for (;;) {
        ssize_t got = read(from, buffer.get(), kBufferSize);
        if (got == 0)
            return 0;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (int error = WriteAll(to, buffer.get(), size_t(got)))
            return error;
    }
}

} // namespace

int CopyFileData(int from, int to) {
    // A clone shares the data and costs nothing whatever the size, where the file system has
    // it (Btrfs, XFS). It clones the whole file, which is what both offsets say here.
    if (ioctl(to, FICLONE, from) == 0)
        return 0;
    int error = 0;
    switch (CopyWithCopyRange(from, to, error)) {
    case RangeResult::Copied:
        return 0;
    case RangeResult::Failed:
        return error;
    case RangeResult::Unsupported:
        return CopyWithReadWrite(from, to);
    }
    return EIO;
}

} // namespace FileOperations
