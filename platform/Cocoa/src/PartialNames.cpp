#include "PartialNames.h"

#include <cerrno>
#include <string_view>
#include <sys/random.h>

namespace FileOperations {

namespace {

constexpr std::string_view kPrefix = ".tondra-partial-";
constexpr std::string_view kLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kSuffixLength = 6;
constexpr int kAttempts = 100;

std::string RandomPartialName() {
    unsigned char bytes[kSuffixLength] = {};
    // A short read leaves zeros, which still make a usable name; EEXIST then asks again.
    (void)getrandom(bytes, sizeof bytes, GRND_NONBLOCK);
    std::string name(kPrefix);
    for (unsigned char byte : bytes)
        name += kLetters[byte % kLetters.size()];
    return name;
}

} // namespace

int CreateUnderPartialName(const std::function<int(const std::string&)>& create,
                           std::string& name) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string candidate = RandomPartialName();
        int error = create(candidate);
        if (error == EEXIST)
            continue;
        if (error == 0)
            name = std::move(candidate);
        return error;
    }
    return EEXIST;
}

} // namespace FileOperations
