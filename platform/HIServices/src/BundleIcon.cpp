/*
 * Reads a bundle's Info.plist to tell whether it is an application and to find the icon file it
 * names. NewBundleIconRef tries candidate paths under Contents/Resources in turn and passes each
 * regular file to iconRefFromFile, which takes it as an icon family or else as a single PNG. A
 * missing name or usable file ends in a null IconRef, not an error code.
 */
#include "BundleIcon.h"
#include "IconFamily.h"

#include "CoreFoundation/CFCppSupport.h"

#include <filesystem>
#include <optional>

namespace {

constexpr std::size_t kMaxIconFileSize = 16 * 1024 * 1024;

std::string infoPlistPath(const std::string& bundlePath) {
    return bundlePath + "/Contents/Info.plist";
}

// A string value of the bundle's Info.plist (XML or binary), or nothing.
std::optional<std::string> infoString(const std::string& bundlePath, CFStringRef key) {
    CFRef<CFDictionaryRef> info(CFBundleCopyInfoDictionaryForPath(bundlePath));
    return CFDictionaryGetStdString(info.get(), key);
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

IconRef iconRefFromFile(const std::string& path) {
    std::optional<std::vector<UInt8>> bytes = ReadSmallFile(path, kMaxIconFileSize);
    if (!bytes)
        return nullptr;
    // The call gets its own copy of the bytes, so they are still whole for the PNG attempt below.
    if (IconRef family = NewIconRefFromFamily(*bytes))
        return family;
    int edge = IconFamily::PNGEdge(*bytes);
    if (edge == 0)
        return nullptr;
    return NewIconRef({{edge, std::move(*bytes)}});
}

} // namespace

bool IsBundle(const std::string& folderPath) {
    std::error_code error;
    return std::filesystem::is_regular_file(infoPlistPath(folderPath), error);
}

bool IsApplicationBundle(const std::string& bundlePath) {
    std::string trimmed = bundlePath;
    // "/A/Foo.app/" has to become "/A/Foo.app" for the suffix test to match; a lone "/" is kept.
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    if (endsWith(trimmed, ".app"))
        return true;
    return infoString(bundlePath, CFSTR("CFBundlePackageType")) == "APPL";
}

IconRef NewBundleIconRef(const std::string& bundlePath) {
    std::optional<std::string> name = infoString(bundlePath, CFSTR("CFBundleIconFile"));
    if (!name || name->empty() || name->find('/') != std::string::npos)
        return nullptr;
    std::string base = bundlePath + "/Contents/Resources/" + *name;
    for (const char* suffix : {"", ".icns", ".png"}) {
        std::error_code error;
        std::string candidate = base + suffix;
        if (!std::filesystem::is_regular_file(candidate, error))
            continue;
        // A file that exists but holds no readable icon doesn't end the search; the next suffix is
        // tried.
        if (IconRef icon = iconRefFromFile(candidate))
            return icon;
    }
    return nullptr;
}
