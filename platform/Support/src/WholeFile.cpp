/*
 * Reads a file in blocks up to its end, closing the descriptor on every way out once it is open.
 */
#include "Support/WholeFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Support {

std::optional<std::string> readWholeFile(const std::string& path, std::size_t maximumSize) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string bytes;
    char buffer[65536];
    while (true) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before it delivered anything, so it is repeated.
        if (got < 0 && errno == EINTR)
            continue;
        // Tested before appending, so bytes never exceeds maximumSize; exactly that many are
        // accepted.
        if (got < 0 || bytes.size() + static_cast<std::size_t>(got) > maximumSize) {
            close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return bytes;
}

} // namespace Support
