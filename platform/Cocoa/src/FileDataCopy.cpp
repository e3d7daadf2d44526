#include "FileDataCopy.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <linux/fs.h>
#include <memory>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileOperations {

namespace {

// Pieces small enough that a copy is told of its progress, and can be stopped, many times a
// second, and large enough that the calls cost nothing measurable.
constexpr size_t kCopyRangeChunk = size_t(8) << 20;
constexpr size_t kBufferSize = size_t(1) << 20;

enum class RangeResult { Copied, Unsupported, Failed };

// A file system that cannot clone says so for every file (EOPNOTSUPP; a destination on another
// one says EXDEV instead), so sources on the device that last said it are not asked again.
// Should a new mount take that device number, copy_file_range still clones where it can.
constexpr dev_t kNoDevice = ~dev_t(0);
std::atomic<dev_t> gDeviceThatCannotClone = kNoDevice;

bool mayClone(dev_t sourceDevice) {
    return gDeviceThatCannotClone.load(std::memory_order_relaxed) != sourceDevice;
}

// Errors with which copy_file_range says it cannot serve this pair of files; the copy then goes
// on with reads and writes from where it stopped, since it moved both file offsets as it went.
bool meansUnsupported(int error) {
    return error == EXDEV || error == ENOSYS || error == EOPNOTSUPP || error == EINVAL ||
           error == EBADF || error == ETXTBSY;
}

RangeResult copyWithCopyRange(int from, int to, const CopiedPiece& piece, int& error) {
    for (bool first = true;; first = false) {
        ssize_t copied = copy_file_range(from, nullptr, to, nullptr, kCopyRangeChunk, 0);
        if (copied > 0) {
            if (!piece(uint64_t(copied))) {
                error = ECANCELED;
                return RangeResult::Failed;
            }
            continue;
        }
        // Some file systems (procfs, some FUSE ones) answer 0 at once for files that do have
        // data; reading finds out, and costs nothing for a file that is really empty.
        if (copied == 0)
            return first ? RangeResult::Unsupported : RangeResult::Copied;
        if (errno == EINTR)
            continue;
        if (meansUnsupported(errno))
            return RangeResult::Unsupported;
        error = errno;
        return RangeResult::Failed;
    }
}

int writeAll(int to, const char* bytes, size_t length) {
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

int copyWithReadWrite(int from, int to, const CopiedPiece& piece) {
    // Not zeroed: every byte written was read first, and a file that turns out empty (the
    // common case here, after copy_file_range answered 0) costs no megabyte of zeros.
    auto buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
    for (;;) {
        ssize_t got = read(from, buffer.get(), kBufferSize);
        if (got == 0)
            return 0;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (int error = writeAll(to, buffer.get(), size_t(got)))
            return error;
        if (!piece(uint64_t(got)))
            return ECANCELED;
    }
}

} // namespace

int CopyFileData(int from, const struct stat& fromStatus, int to, const CopiedPiece& piece) {
    // A clone shares the data and costs nothing whatever the size, where the file system has
    // it (Btrfs, XFS). It clones the whole file, which is what both offsets say here.
    if (mayClone(fromStatus.st_dev)) {
        if (ioctl(to, FICLONE, from) == 0)
            return piece(uint64_t(fromStatus.st_size)) ? 0 : ECANCELED;
        if (errno == EOPNOTSUPP)
            gDeviceThatCannotClone = fromStatus.st_dev;
    }
    int error = 0;
    switch (copyWithCopyRange(from, to, piece, error)) {
    case RangeResult::Copied:
        return 0;
    case RangeResult::Failed:
        return error;
    case RangeResult::Unsupported:
        return copyWithReadWrite(from, to, piece);
    }
    return EIO;
}

} // namespace FileOperations
