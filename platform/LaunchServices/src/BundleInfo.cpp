#include "BundleInfo.h"

#include "CoreFoundation/CFData.h"
#include "CoreFoundation/CFPropertyList.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr std::streamsize kMaximumInfoPlistSize = 4 * 1024 * 1024;

} // namespace

CFRef<CFDictionaryRef> CopyBundleInfoDictionary(const std::string& bundlePath) {
    std::ifstream file(bundlePath + "/Contents/Info.plist", std::ios::binary);
    if (!file)
        return {};
    std::vector<char> bytes;
    char chunk[8192];
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        bytes.insert(bytes.end(), chunk, chunk + file.gcount());
        if (static_cast<std::streamsize>(bytes.size()) > kMaximumInfoPlistSize)
            return {};
    }
    CFRef<CFDataRef> data(CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.data()),
                                       static_cast<CFIndex>(bytes.size())));
    if (!data)
        return {};
    CFRef<CFPropertyListRef> plist(CFPropertyListCreateWithData(
        nullptr, data.get(), kCFPropertyListImmutable, nullptr, nullptr));
    if (!plist || CFGetTypeID(plist.get()) != CFDictionaryGetTypeID())
        return {};
    return CFRef<CFDictionaryRef>(static_cast<CFDictionaryRef>(plist.release()));
}

std::optional<std::string> InfoString(CFDictionaryRef info, CFStringRef key) {
    if (!info)
        return std::nullopt;
    CFTypeRef value = CFDictionaryGetValue(info, key);
    if (!value || CFGetTypeID(value) != CFStringGetTypeID())
        return std::nullopt;
    return CFStringCopyStdString(static_cast<CFStringRef>(value));
}

OSType FourCharCodeFromString(const std::string& text) {
    if (text.size() != 4)
        return 0;
    OSType code = 0;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E)
            return 0;
        code = (code << 8) | byte;
    }
    return code;
}
