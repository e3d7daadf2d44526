#include "PartialNames.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/random.h>
#include <sys/stat.h>

namespace FileOperations {

namespace {

constexpr std::string_view kPrefix = ".tondra-partial-";
constexpr std::string_view kLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kSuffixLength = 6;
constexpr int kAttempts = 100;

std::string RandomPartialName() {
    unsigned char bytes[kSuffixLength] = {};
    // A short read leaves zeros, which still make a name; a taken one is simply passed over.
    (void)getrandom(bytes, sizeof bytes, GRND_NONBLOCK);
    std::string name(kPrefix);
    for (unsigned char byte : bytes)
        name += kLetters[byte % kLetters.size()];
    return name;
}

} // namespace

std::string UnusedPartialName(int folderFd) {
    std::string name;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        name = RandomPartialName();
        struct stat status;
        if (fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
            break;
    }
    return name;
}

} // namespace FileOperations
