/*
 * Makes UUID objects from random data, from given bytes or from text, and turns them back into
 * bytes or text. Each object holds its 16 bytes in the order in which they are written out, and
 * equality, hash and description all work from that array. Constant UUIDs differ from the rest:
 * they are kept in a table for the whole process, so equal bytes give the same object.
 */
#include "CoreFoundation/CFUUID.h"
#include "CFRuntime.h"
#include "CoreFoundation/CFString.h"
#include "Support/HexDigits.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <unistd.h>

namespace CF {
namespace {

using UUIDBytes = std::array<UInt8, 16>;

class UUID final : public Object {
  public:
    explicit UUID(const UUIDBytes& bytes) : bytes(bytes) {}
    TypeID typeID() const override { return TypeID::UUID; }
    bool equals(const Object& other) const override {
        return bytes == static_cast<const UUID&>(other).bytes;
    }
    // Takes the leading bytes as they are. Equal UUIDs therefore hash alike, but UUIDs that differ
    // only in later bytes can share a hash.
    CFHashCode hash() const override {
        CFHashCode h;
        std::memcpy(&h, bytes.data(), sizeof h);
        return h;
    }
    std::string description() const override {
        // 32 hex digits, 4 hyphens and the terminator make 37.
        char text[37];
        std::snprintf(text, sizeof text,
                      "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                      bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6],
                      bytes[7], bytes[8], bytes[9], bytes[10], bytes[11], bytes[12], bytes[13],
                      bytes[14], bytes[15]);
        return text;
    }
    UUIDBytes bytes;
};

const UUID* uuid(CFUUIDRef ref) {
    return as<UUID>(ref, TypeID::UUID);
}

CFUUIDRef make(const UUIDBytes& bytes) {
    return toRef<CFUUIDRef>(new UUID(bytes));
}

UUIDBytes fromStruct(const CFUUIDBytes& b) {
    UUIDBytes bytes;
    std::memcpy(bytes.data(), &b, 16);
    return bytes;
}

} // namespace
} // namespace CF

CFUUIDRef CFUUIDCreate(CFAllocatorRef) {
    CF::UUIDBytes bytes{};
    int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    ssize_t got = read(fd, bytes.data(), bytes.size());
    close(fd);
    // A short read counts as failure, since the remaining bytes would still be zero rather than
    // random.
    if (got != static_cast<ssize_t>(bytes.size()))
        return nullptr;
    // The masks keep the low 4 bits here and the low 6 bits below, so 122 of the 128 bits stay
    // random: 0xAB becomes 0x4B, and 0xFF in byte 8 becomes 0xBF.
    bytes[6] = static_cast<UInt8>((bytes[6] & 0x0F) | 0x40); // version 4: random
    bytes[8] = static_cast<UInt8>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    return CF::make(bytes);
}

CFUUIDRef CFUUIDGetConstantUUIDWithBytes(CFAllocatorRef, UInt8 b0, UInt8 b1, UInt8 b2, UInt8 b3,
                                         UInt8 b4, UInt8 b5, UInt8 b6, UInt8 b7, UInt8 b8, UInt8 b9,
                                         UInt8 b10, UInt8 b11, UInt8 b12, UInt8 b13, UInt8 b14,
                                         UInt8 b15) {
    static std::mutex mutex;
    // Allocated once and never destroyed, so the table stays usable while other static objects are
    // torn down at exit.
    static auto& constants = *new std::map<CF::UUIDBytes, CFUUIDRef>;
    CF::UUIDBytes bytes{b0, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12, b13, b14, b15};
    // Held across both lookup and insertion; otherwise two threads could each create an object for
    // the same bytes.
    std::lock_guard lock(mutex);
    auto found = constants.find(bytes);
    if (found != constants.end())
        return found->second;
    auto* constant = new CF::UUID(bytes);
    constant->makeImmortal();
    CFUUIDRef ref = CF::toRef<CFUUIDRef>(constant);
    constants.emplace(bytes, ref);
    return ref;
}

CFUUIDRef CFUUIDCreateFromUUIDBytes(CFAllocatorRef, CFUUIDBytes bytes) {
    return CF::make(CF::fromStruct(bytes));
}

CFUUIDRef CFUUIDCreateFromString(CFAllocatorRef, CFStringRef uuidString) {
    CFIndex length = CFStringGetLength(uuidString);
    if (length != 36)
        return nullptr;
    CF::UUIDBytes bytes{};
    size_t byte = 0;
    // Hyphens are required at 8, 13, 18 and 23, and each group between them has an even length, so
    // a digit pair never straddles a hyphen. The last pair starts at 34, which keeps i + 1 within
    // the 36 characters.
    for (CFIndex i = 0; i < length;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (CFStringGetCharacterAtIndex(uuidString, i) != '-')
                return nullptr;
            ++i;
            continue;
        }
        int high = Support::hexDigitValue(CFStringGetCharacterAtIndex(uuidString, i));
        int low = Support::hexDigitValue(CFStringGetCharacterAtIndex(uuidString, i + 1));
        if (high < 0 || low < 0 || byte >= bytes.size())
            return nullptr;
        bytes[byte++] = static_cast<UInt8>(high << 4 | low);
        i += 2;
    }
    return CF::make(bytes);
}

CFStringRef CFUUIDCreateString(CFAllocatorRef, CFUUIDRef uuid) {
    const CF::UUID* u = CF::uuid(uuid);
    if (!u)
        return nullptr;
    return CFStringCreateWithCString(nullptr, u->description().c_str(), kCFStringEncodingASCII);
}

CFUUIDBytes CFUUIDGetUUIDBytes(CFUUIDRef uuid) {
    // Stays all zero when the reference isn't a UUID, so callers can't tell that case from a UUID
    // of zeros.
    CFUUIDBytes result{};
    const CF::UUID* u = CF::uuid(uuid);
    if (u)
        std::memcpy(&result, u->bytes.data(), 16);
    return result;
}
