#include "PreferencesStore.h"
#include "FileIO.h"

#include "CoreFoundation/CFPropertyList.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CF {

namespace {

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

bool makeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string prefix = path.substr(0, slash);
        if (mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

CFMutableDictionaryRef emptyValues() {
    return CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                     &kCFTypeDictionaryValueCallBacks);
}

// Reads the file; corrupt is set when something is there that is not a dictionary.
CFMutableDictionaryRef readValues(const std::string& path, bool& corrupt) {
    corrupt = false;
    std::optional<std::string> bytes = readFile(path);
    if (!bytes || bytes->empty())
        return emptyValues();
    CFPropertyListRef list = readPropertyListFile(path, kCFPropertyListMutableContainers);
    if (list && CFGetTypeID(list) == CFDictionaryGetTypeID())
        return const_cast<CFMutableDictionaryRef>(static_cast<CFDictionaryRef>(list));
    if (list)
        CFRelease(list);
    corrupt = true;
    std::fprintf(stderr,
                 "CFPreferences: %s is not a property list of preferences; reading it as "
                 "empty\n",
                 path.c_str());
    return emptyValues();
}

} // namespace

std::optional<std::string> preferencesFilePath(const std::string& domain) {
    if (domain.empty() || domain == "." || domain == ".." ||
        domain.find('/') != std::string::npos || domain.find('\0') != std::string::npos)
        return std::nullopt;
    return homeFolder() + "/Library/Preferences/" + domain + ".plist";
}

CFMutableDictionaryRef lockedReadModifyWrite(const std::string& path,
                                             bool (*apply)(CFMutableDictionaryRef, void*),
                                             void* context) {
    std::string folder = path.substr(0, path.rfind('/'));
    int lock = -1;
    if (makeFolders(folder)) {
        lock = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lock >= 0)
            flock(lock, LOCK_EX);
    }
    bool corrupt = false;
    CFMutableDictionaryRef values = readValues(path, corrupt);
    bool changed = apply(values, context);
    bool ok = true;
    if (changed) {
        if (corrupt)
            std::rename(path.c_str(), (path + ".corrupt").c_str());
        CFDataRef data =
            CFPropertyListCreateData(nullptr, values, kCFPropertyListXMLFormat_v1_0, 0, nullptr);
        ok = data && lock >= 0 &&
             writeFileAtomically(path,
                                 std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(data)),
                                             static_cast<size_t>(CFDataGetLength(data))));
        if (data)
            CFRelease(data);
        if (!ok)
            std::fprintf(stderr, "CFPreferences: could not write %s\n", path.c_str());
    }
    if (lock >= 0)
        close(lock);
    if (!ok) {
        CFRelease(values);
        return nullptr;
    }
    return values;
}

} // namespace CF
