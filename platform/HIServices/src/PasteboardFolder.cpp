/*
 * Finds, makes and checks the folder that holds the user's pasteboards, turns pasteboard names
 * into file names and locks the folder. open gives a descriptor only for a folder that passes its
 * checks, and Lock::take works from such a descriptor. The lock covers the whole folder, so an
 * exclusive one also holds back work on its other pasteboards.
 */
#include "PasteboardFolder.h"
#include "CarbonCore/MacErrors.h"
#include "Support/HexDigits.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PasteboardFolder {
namespace {

constexpr std::size_t kMaxFileNameLength = 255;

bool isPlainNameByte(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '.';
}

// Every process of the user that opens a pasteboard says so, since nothing else would: a
// folder left by someone else in /tmp otherwise makes every Cut fail without a word.
OSStatus refuse(const std::string& path, const std::string& why) {
    std::fprintf(stderr,
                 "Pasteboard Manager: the pasteboard folder %s %s, so no pasteboard can be "
                 "used; remove it, or set XDG_RUNTIME_DIR to a folder of your own\n",
                 path.c_str(), why.c_str());
    return permErr;
}

} // namespace

std::string path() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A relative path is ignored, as it would name a different folder in each working directory.
    // The fallback carries the user number because /tmp is shared.
    if (runtime && runtime[0] == '/')
        return std::string(runtime) + "/tondra-pasteboards";
    return "/tmp/tondra-pasteboards-" + std::to_string(geteuid());
}

OSStatus open(int* outFolderFD) {
    std::string folder = path();
    // A folder that exists already is the usual case, and the checks below decide whether it will
    // do.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return refuse(folder, std::string("cannot be made (") + std::strerror(errno) + ")");
    // O_NOFOLLOW refuses a link in the last part of the path. The checks then use fstat on the
    // descriptor, so they concern the folder that was opened even if the path comes to name
    // another.
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return refuse(folder, errno == ENOTDIR || errno == ELOOP
                                  ? "is a symbolic link or not a folder"
                                  : std::string("cannot be opened (") + std::strerror(errno) + ")");
    struct stat info;
    std::string why;
    if (fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode))
        why = "is not a folder";
    else if (info.st_uid != geteuid())
        why = "belongs to another user (uid " + std::to_string(info.st_uid) + ")";
    else if ((info.st_mode & 077) != 0) {
        // One permission bit for group or others is enough to refuse: 0755 & 077 leaves 055, and
        // the message says mode 755.
        char mode[8];
        std::snprintf(mode, sizeof mode, "%03o", info.st_mode & 0777);
        why = std::string("is open to other users (mode ") + mode + ")";
    }
    if (!why.empty()) {
        close(fd);
        return refuse(folder, why);
    }
    *outFolderFD = fd;
    return noErr;
}

std::optional<std::string> fileNameForPasteboard(std::string_view name) {
    if (name.empty())
        return std::nullopt;
    std::string fileName = "pb-";
    // "My Board" becomes "pb-My%20Board". The percent sign is itself escaped, so two different
    // names never share a file.
    for (unsigned char byte : name) {
        if (isPlainNameByte(byte)) {
            fileName += static_cast<char>(byte);
            continue;
        }
        fileName += '%';
        Support::appendHexByte(fileName, byte);
    }
    // The limit applies after escaping, with 3 bytes taken by the prefix: 252 plain bytes fit, but
    // only 84 escaped ones.
    if (fileName.size() > kMaxFileNameLength)
        return std::nullopt;
    return fileName;
}

std::string pendingFileName(const std::string& fileName) {
    // Expects a name from fileNameForPasteboard, whose prefix is 3 bytes long: "pb-Find" becomes
    // "pn-Find". The length stays the same, so the limit still holds.
    return "pn-" + fileName.substr(3);
}

OSStatus Lock::take(int folderFD, Kind kind, Lock& outLock) {
    int fd = openat(folderFD, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return ioErr;
    int locked;
    // flock waits until the lock is free; a signal that interrupts the wait only starts it again.
    while ((locked = flock(fd, kind == Kind::Exclusive ? LOCK_EX : LOCK_SH)) != 0 &&
           errno == EINTR) {
    }
    if (locked != 0) {
        close(fd);
        return ioErr;
    }
    outLock.mFd = fd;
    return noErr;
}

Lock::~Lock() {
    // Closing the descriptor ends the lock, so no unlock call is needed. A Lock that was never
    // taken still holds -1.
    if (mFd >= 0)
        close(mFd);
}

} // namespace PasteboardFolder
