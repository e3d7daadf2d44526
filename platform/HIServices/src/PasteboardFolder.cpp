#include "PasteboardFolder.h"
#include "CarbonCore/MacErrors.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PasteboardFolder {
namespace {

constexpr std::size_t kMaxFileNameLength = 255;

std::string folderPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/')
        return std::string(runtime) + "/tondra-pasteboards";
    return "/tmp/tondra-pasteboards-" + std::to_string(geteuid());
}

bool isPlainNameByte(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '.';
}

} // namespace

OSStatus open(int* outFolderFD) {
    std::string path = folderPath();
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return permErr;
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return permErr;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
        (info.st_mode & 077) != 0) {
        close(fd);
        return permErr;
    }
    *outFolderFD = fd;
    return noErr;
}

std::optional<std::string> fileNameForPasteboard(std::string_view name) {
    if (name.empty())
        return std::nullopt;
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string fileName = "pb-";
    for (unsigned char byte : name) {
        if (isPlainNameByte(byte)) {
            fileName += static_cast<char>(byte);
            continue;
        }
        fileName += '%';
        fileName += kHexDigits[byte >> 4];
        fileName += kHexDigits[byte & 0xF];
    }
    if (fileName.size() > kMaxFileNameLength)
        return std::nullopt;
    return fileName;
}

} // namespace PasteboardFolder
