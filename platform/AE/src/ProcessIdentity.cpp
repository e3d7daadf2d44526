#include "ProcessIdentity.h"

#include "ProcessTable.h"

#include "CoreFoundation/CFCppSupport.h"
#include "CoreFoundation/CFData.h"
#include "CoreFoundation/CFDictionary.h"
#include "CoreFoundation/CFPropertyList.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace AE {

namespace {

namespace fs = std::filesystem;

// The nearest folder above the executable with a Contents/Info.plist.
std::optional<fs::path> enclosingBundle(const fs::path& executable) {
    std::error_code error;
    for (fs::path folder = executable.parent_path(); folder.has_relative_path();
         folder = folder.parent_path()) {
        if (folder.has_extension() && fs::is_regular_file(folder / "Contents/Info.plist", error))
            return folder;
    }
    return std::nullopt;
}

CFRef<CFDictionaryRef> readInfoPlist(const fs::path& bundle) {
    std::ifstream file(bundle / "Contents/Info.plist", std::ios::binary);
    if (!file)
        return {};
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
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

std::string stringValue(CFDictionaryRef info, const char* key) {
    CFRef<CFStringRef> name(CFStringCreateWithStdString(key));
    CFTypeRef value = CFDictionaryGetValue(info, name.get());
    if (!value || CFGetTypeID(value) != CFStringGetTypeID())
        return {};
    return CFStringCopyStdString(static_cast<CFStringRef>(value));
}

} // namespace

std::optional<ProcessIdentity> identifyProcess(pid_t pid) {
    auto executable = ownProcessExecutable(pid);
    if (!executable)
        return std::nullopt;
    ProcessIdentity identity;
    identity.pid = pid;
    identity.executable = *executable;
    auto bundle = enclosingBundle(*executable);
    if (!bundle)
        return identity;
    CFRef<CFDictionaryRef> info = readInfoPlist(*bundle);
    if (!info)
        return identity;
    identity.bundlePath = bundle->string();
    identity.bundleIdentifier = stringValue(info.get(), "CFBundleIdentifier");
    identity.bundleName = stringValue(info.get(), "CFBundleName");
    identity.signature = stringValue(info.get(), "CFBundleSignature");
    identity.packageType = stringValue(info.get(), "CFBundlePackageType");
    return identity;
}

std::optional<OSType> codeFromText(const std::string& text) {
    if (text.size() != 4)
        return std::nullopt;
    OSType code = 0;
    for (char c : text)
        code = code << 8 | static_cast<std::uint8_t>(c);
    return code;
}

} // namespace AE
