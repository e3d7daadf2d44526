/*
 * Maps a notification name to a bus name by escaping it part by part, and falls back to a
 * fixed-length hash when the result would be too long. Both forms depend on the name's bytes
 * alone, so separate processes arrive at the same bus name.
 */
#include "ObserverBusNames.h"

#include "Support/HexDigits.h"

#include <cstdint>

namespace {

constexpr const char* kPrefix = "org.tondra.DistributedNotification.Observer";
constexpr size_t kMaximumBusNameLength = 255;

bool isAsciiLetter(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

bool isAsciiDigit(unsigned char byte) {
    return byte >= '0' && byte <= '9';
}

void appendEscaped(std::string& busName, unsigned char byte) {
    busName += '_';
    Support::appendHexByte(busName, byte);
}

// FNV-1a: the same in every process, which is all a name needs here.
std::string hashed(const std::string& notificationName) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char byte : notificationName) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    // No escape can begin with "_h", since h is not a hexadecimal digit, so a hashed name cannot
    // equal a spelled-out one.
    std::string text = std::string(kPrefix) + "._h";
    for (int shift = 60; shift >= 0; shift -= 4)
        text += Support::hexDigit(static_cast<unsigned>(hash >> shift), Support::HexCase::Lower);
    return text;
}

} // namespace

std::string ObserverBusName(const std::string& notificationName) {
    std::string busName = kPrefix;
    bool partStart = true;
    // Runs one past the last byte so that the end closes the final part just as a dot does:
    // "a..1b" adds ".a._._31b" to the prefix, and an empty name adds "._".
    for (size_t index = 0; index <= notificationName.size(); ++index) {
        if (index == notificationName.size() || notificationName[index] == '.') {
            if (partStart)
                busName += "._";
            partStart = true;
            continue;
        }
        if (partStart)
            busName += '.';
        auto byte = static_cast<unsigned char>(notificationName[index]);
        if (isAsciiLetter(byte) || (isAsciiDigit(byte) && !partStart))
            busName += static_cast<char>(byte);
        else
            appendEscaped(busName, byte);
        partStart = false;
    }
    if (busName.size() > kMaximumBusNameLength)
        return hashed(notificationName);
    return busName;
}
