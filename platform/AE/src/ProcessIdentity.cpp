#include "ProcessIdentity.h"

#include "ProcessTable.h"

#include "CoreFoundation/CFCppSupport.h"

#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace AE {

namespace {

namespace fs = std::filesystem;

// The nearest folder above the executable with a Contents/Info.plist.
std::optional<fs::path> enclosingBundle(const fs::path& executable) {
    std::error_code error;
    // For /x/Foo.app/Contents/MacOS/Foo this tries MacOS, Contents and then Foo.app. The root has
    // no relative path, which ends the walk.
    for (fs::path folder = executable.parent_path(); folder.has_relative_path();
         folder = folder.parent_path()) {
        // The error_code overload keeps an unreadable folder from throwing; it just does not
        // match.
        if (folder.has_extension() && fs::is_regular_file(folder / "Contents/Info.plist", error))
            return folder;
    }
    return std::nullopt;
}

std::string stringValue(CFDictionaryRef info, CFStringRef key) {
    return CFDictionaryGetStdString(info, key).value_or(std::string());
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
    CFRef<CFDictionaryRef> info(CFBundleCopyInfoDictionaryForPath(bundle->string()));
    if (!info)
        return identity;
    // Set only once the dictionary is read, so a non-empty path means that the Info.plist was
    // usable.
    identity.bundlePath = bundle->string();
    identity.bundleIdentifier = stringValue(info.get(), CFSTR("CFBundleIdentifier"));
    identity.bundleName = stringValue(info.get(), CFSTR("CFBundleName"));
    identity.signature = stringValue(info.get(), CFSTR("CFBundleSignature"));
    identity.packageType = stringValue(info.get(), CFSTR("CFBundlePackageType"));
    return identity;
}

std::optional<ProcessIdentity> callerIdentity() {
    static std::mutex lock;
    static pid_t reader = 0; // a forked child reads its own
    static std::optional<ProcessIdentity> identity;
    std::lock_guard guard(lock);
    if (reader != getpid()) {
        reader = getpid();
        identity = identifyProcess(reader);
    }
    return identity;
}

std::optional<OSType> codeFromText(const std::string& text) {
    if (text.size() != 4)
        return std::nullopt;
    OSType code = 0;
    // The first character lands in the highest byte: "ABCD" gives 0x41424344. The unsigned cast
    // keeps a byte above 0x7F from being sign-extended over the ones before it.
    for (char c : text)
        code = code << 8 | static_cast<std::uint8_t>(c);
    return code;
}

} // namespace AE
