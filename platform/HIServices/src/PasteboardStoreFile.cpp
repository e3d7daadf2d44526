/*
 * Reads and writes one pasteboard file through a descriptor, at explicit offsets and by names
 * relative to the folder. Opening and creating both pass the descriptor to adopt, which checks the
 * file and records its size and identity. The size then bounds what readHeader and readRecords
 * accept, and the identity lets isStillNamed tell whether a name still leads to the same unchanged
 * file. Record offsets count from the end of the 40-byte header. Locking is left to the caller.
 */
#include "PasteboardStoreFile.h"
#include "CarbonCore/MacErrors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

using PasteboardFormat::kHeaderSize;

// O_NOFOLLOW refuses a symbolic link as the file itself, and O_NONBLOCK keeps open from waiting on
// a FIFO, which adopt then rejects.
constexpr int kOpenFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;

OSStatus writeStatus(int error) {
    return error == ENOSPC || error == EDQUOT ? dskFulErr : ioErr;
}

// Loops because pread may give less than asked. Reaching the end of the file early is a failure; a
// length of 0 succeeds without using the descriptor.
bool readFully(int fd, UInt8* buffer, std::size_t length, UInt64 offset) {
    while (length > 0) {
        ssize_t got = pread(fd, buffer, length, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        buffer += got;
        length -= static_cast<std::size_t>(got);
        offset += static_cast<UInt64>(got);
    }
    return true;
}

// Gives 0 or the errno of the failed write, which writeStatus turns into a status. Part of the
// bytes may have been written by then.
int writeFully(int fd, const UInt8* buffer, std::size_t length, UInt64 offset) {
    while (length > 0) {
        ssize_t put = pwrite(fd, buffer, length, static_cast<off_t>(offset));
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return errno;
        buffer += put;
        length -= static_cast<std::size_t>(put);
        offset += static_cast<UInt64>(put);
    }
    return 0;
}

} // namespace

OSStatus PasteboardStoreFile::open(int folderFD, const std::string& fileName, Access access,
                                   PasteboardStoreFile& outFile) {
    int fd = openat(folderFD, fileName.c_str(),
                    kOpenFlags | (access == Access::Change ? O_RDWR : O_RDONLY));
    // A missing file is no error for a reader: outFile stays as it was, so callers pass a fresh
    // object. A writer gets fnfErr.
    if (fd < 0 && errno == ENOENT)
        return access == Access::Read ? noErr : fnfErr;
    if (fd < 0)
        return badPasteboardSyncErr;
    return outFile.adopt(fd);
}

OSStatus PasteboardStoreFile::create(int folderFD, const std::string& fileName,
                                     const PasteboardFormat::Header& header,
                                     std::span<const UInt8> records, PasteboardStoreFile& outFile) {
    int fd = openat(folderFD, fileName.c_str(), kOpenFlags | O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return errno == ENOSPC || errno == EDQUOT ? dskFulErr : badPasteboardSyncErr;
    OSStatus status = outFile.adopt(fd);
    // The header goes in last, so a file whose creation stops early does not yet name its records.
    if (status == noErr)
        status = outFile.writeRecords(0, records);
    if (status == noErr)
        status = outFile.writeHeader(header);
    return status;
}

// The rename swaps the files in one step. A reader with the old file open can go on reading it.
OSStatus PasteboardStoreFile::replace(int folderFD, const std::string& from,
                                      const std::string& to) {
    return renameat(folderFD, from.c_str(), folderFD, to.c_str()) == 0 ? noErr : ioErr;
}

// Takes ownership of fd even on failure, when it closes it and keeps the file held before.
OSStatus PasteboardStoreFile::adopt(int fd) {
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
        close(fd);
        return badPasteboardSyncErr;
    }
    if (mFd >= 0)
        close(mFd);
    mFd = fd;
    mSize = static_cast<UInt64>(info.st_size);
    mIdentity = identityOf(info);
    return noErr;
}

PasteboardStoreFile::Identity PasteboardStoreFile::identityOf(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

// Device and inode reveal a replaced file, size and times one changed in place. The inode number
// can't be reused while mFd holds the file open. Any failure answers false, which makes the caller
// open the file again.
bool PasteboardStoreFile::isStillNamed(int folderFD, const std::string& fileName) const {
    struct stat info;
    if (mFd < 0 || fstatat(folderFD, fileName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    Identity now = identityOf(info);
    auto same = [](const timespec& a, const timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    return now.device == mIdentity.device && now.inode == mIdentity.inode &&
           now.size == mIdentity.size && same(now.modified, mIdentity.modified) &&
           same(now.changed, mIdentity.changed);
}

// The source is left with -1, so each descriptor is closed once. Without the self-check, a
// self-move would keep a descriptor it had just closed.
PasteboardStoreFile& PasteboardStoreFile::operator=(PasteboardStoreFile&& other) noexcept {
    if (this == &other)
        return *this;
    if (mFd >= 0)
        close(mFd);
    mFd = std::exchange(other.mFd, -1);
    mSize = std::exchange(other.mSize, 0);
    mIdentity = std::exchange(other.mIdentity, {});
    return *this;
}

PasteboardStoreFile::~PasteboardStoreFile() {
    if (mFd >= 0)
        close(mFd);
}

OSStatus PasteboardStoreFile::readHeader(PasteboardFormat::Header& outHeader) const {
    if (mSize == 0) {
        outHeader = {};
        return noErr;
    }
    std::array<UInt8, kHeaderSize> bytes;
    if (mSize < kHeaderSize || !readFully(mFd, bytes.data(), bytes.size(), 0))
        return badPasteboardSyncErr;
    std::optional<PasteboardFormat::Header> header = PasteboardFormat::decodeHeader(bytes);
    // The size is known to be at least 40 here, so the subtraction can't wrap. Bytes beyond
    // recordsLength are allowed: they are a record not yet counted.
    if (!header || header->recordsLength > mSize - kHeaderSize)
        return badPasteboardSyncErr;
    outHeader = *header;
    return noErr;
}

OSStatus PasteboardStoreFile::readRecords(UInt64 begin, UInt64 end,
                                          std::vector<UInt8>& outBytes) const {
    // The min keeps the subtraction from wrapping for a file shorter than a header: a size of 30
    // leaves 0 bytes of records. For 100 to 154, 54 bytes are read at file offset 140.
    if (begin > end || end > mSize - std::min<UInt64>(mSize, kHeaderSize))
        return badPasteboardSyncErr;
    outBytes.resize(static_cast<std::size_t>(end - begin));
    if (!readFully(mFd, outBytes.data(), outBytes.size(), kHeaderSize + begin))
        return badPasteboardSyncErr;
    return noErr;
}

OSStatus PasteboardStoreFile::writeRecords(UInt64 offset, std::span<const UInt8> bytes) {
    if (int error = writeFully(mFd, bytes.data(), bytes.size(), kHeaderSize + offset))
        return writeStatus(error);
    // Writing over an uncounted record may end before the file does, so the size never shrinks
    // here.
    mSize = std::max(mSize, kHeaderSize + offset + bytes.size());
    return noErr;
}

OSStatus PasteboardStoreFile::writeHeader(const PasteboardFormat::Header& header) {
    std::array<UInt8, kHeaderSize> bytes = PasteboardFormat::encodeHeader(header);
    if (int error = writeFully(mFd, bytes.data(), bytes.size(), 0))
        return writeStatus(error);
    mSize = std::max<UInt64>(mSize, kHeaderSize);
    return noErr;
}
