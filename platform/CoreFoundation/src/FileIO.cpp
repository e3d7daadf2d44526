/*
 * Replaces files whole and loads property lists from them. A write goes to a temporary file that
 * takes the target's name only once its bytes are flushed, so a reader sees the old contents or
 * the new, not a mixture. Reading chains a size-limited load into the property list parser, and
 * failures come back as false, nullopt or null.
 */
#include "FileIO.h"

#include "Support/WholeFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CF {

bool writeFileAtomically(const std::string& path, const std::string& bytes) {
    std::string temporary = path + ".XXXXXX";
    int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t put = write(fd, bytes.data() + written, bytes.size() - written);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            break;
        written += static_cast<size_t>(put);
    }
    bool ok = written == bytes.size() && fsync(fd) == 0;
    // close stands first in the expression so that the descriptor is released even when the flush
    // failed.
    ok = close(fd) == 0 && ok;
    // mkostemp creates the file readable by its owner alone; the final mode is set before the
    // rename shows it under path.
    if (ok)
        chmod(temporary.c_str(), 0644);
    if (!ok || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::optional<std::uint64_t> fileSize(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

CFPropertyListRef propertyListFromBytes(const std::string& bytes, CFOptionFlags mutability) {
    if (bytes.empty())
        return nullptr;
    CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.data()),
                                  static_cast<CFIndex>(bytes.size()));
    CFPropertyListRef list =
        CFPropertyListCreateWithData(nullptr, data, mutability, nullptr, nullptr);
    CFRelease(data);
    return list;
}

CFPropertyListRef readPropertyListFile(const std::string& path, CFOptionFlags mutability,
                                       std::size_t maximumSize) {
    std::optional<std::string> bytes = Support::readWholeFile(path, maximumSize);
    return bytes ? propertyListFromBytes(*bytes, mutability) : nullptr;
}

} // namespace CF
