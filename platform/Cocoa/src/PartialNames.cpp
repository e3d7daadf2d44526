/*
 * Builds hidden temporary names and reads back which process run made them. The parts are joined
 * in the order machine, process id, start time, random suffix, and MakerOfPartialName takes them
 * off in that same order, so the two must change together. Parsing is strict: one part of the
 * wrong form and the name counts as having no maker.
 */
#include "PartialNames.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>

namespace FileOperations {

namespace {

constexpr std::string_view kPrefix = ".tondra-partial-";
constexpr char kSeparator = '-';
constexpr std::string_view kLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kSuffixLength = 6;
constexpr int kAttempts = 100;

std::string randomSuffix() {
    unsigned char bytes[kSuffixLength] = {};
    // A short read leaves zeros, which still make a name; a taken one is simply passed over.
    (void)getrandom(bytes, sizeof bytes, GRND_NONBLOCK);
    std::string suffix;
    // There are 62 letters, so byte 61 picks the last one and byte 62 the first again. The slight
    // bias is harmless, as the suffix only has to make names differ.
    for (unsigned char byte : bytes)
        suffix += kLetters[byte % kLetters.size()];
    return suffix;
}

std::string randomPartialName(const std::optional<ProcessInstance>& maker) {
    return maker ? PartialNameFor(*maker) : std::string(kPrefix) + randomSuffix();
}

// Takes the text up to the next separator (all of it when there is none) off `rest`.
std::string_view takePart(std::string_view& rest) {
    // From "ab12-7-99" this returns "ab12" and leaves "7-99". With no separator left, substr takes
    // everything and the rest becomes empty, so a further call returns an empty part.
    size_t end = rest.find(kSeparator);
    std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return part;
}

// A whole decimal number, digits only.
template <typename Number> std::optional<Number> parseNumber(std::string_view text) {
    Number number{};
    // from_chars alone would take a minus sign for a signed type, so the digits are tested first.
    // A number too large for the type fails below through its error code.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

bool isSuffix(std::string_view text) {
    return text.size() == kSuffixLength && text.find_first_not_of(kLetters) == std::string::npos;
}

bool isMachine(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

} // namespace

std::string PartialNameFor(const ProcessInstance& maker) {
    std::string name(kPrefix);
    name += maker.machine;
    name += kSeparator;
    name += std::to_string(maker.pid);
    name += kSeparator;
    name += std::to_string(maker.startTime);
    name += kSeparator;
    name += randomSuffix();
    return name;
}

std::string UnusedPartialName(int folderFd) {
    std::optional<ProcessInstance> maker = CurrentProcessInstance();
    std::string name;
    // If every attempt meets a taken name, the last one is returned all the same, and the caller's
    // exclusive creation has to fail on it.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        name = randomPartialName(maker);
        struct stat status;
        // Only ENOENT proves a name free; other errors use up an attempt. Links are not followed,
        // so a dangling link counts as an entry.
        if (fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
            break;
    }
    return name;
}

std::optional<ProcessInstance> MakerOfPartialName(std::string_view name) {
    if (!name.starts_with(kPrefix))
        return std::nullopt;
    std::string_view rest = name.substr(kPrefix.size());
    std::string_view machine = takePart(rest);
    // Each takePart call moves the rest on, so these statements cannot be reordered.
    // ".tondra-partial-abc123" yields the machine "abc123" and an empty process id, and is turned
    // down for lack of a number.
    std::optional<pid_t> pid = parseNumber<pid_t>(takePart(rest));
    std::optional<unsigned long long> startTime = parseNumber<unsigned long long>(takePart(rest));
    // The random part is all that is left.
    if (!isMachine(machine) || !pid || *pid <= 0 || !startTime || !isSuffix(rest))
        return std::nullopt;
    return ProcessInstance{std::string(machine), *pid, *startTime};
}

} // namespace FileOperations
