/*
 * Finds a preference domain's file under the user's home folder and runs a read, change and write
 * on it as one step among processes. lockedReadModifyWrite takes an exclusive lock, reads the
 * values, hands them to apply and, if apply reports a change, encodes them and replaces the file
 * before the lock goes. Contents that are not a dictionary count as empty, and problems with
 * contents or writing are told on standard error.
 */
#include "PreferencesStore.h"
#include "FileIO.h"

#include "CoreFoundation/CFCppSupport.h"
#include "CoreFoundation/CFPropertyList.h"
#include "Support/WholeFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CF {

namespace {

// Preferences are read on every contextual click; a file past this size is not preferences
// but something put there by mistake, and reading it would stall every click.
constexpr std::uint64_t kMaxPreferencesFileSize = 4 << 20;

std::string homeFolder() {
    // An empty HOME counts as unset. The password entry belongs to the C library, and returning a
    // std::string copies the folder before a later lookup can overwrite it.
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

bool makeFolders(const std::string& path) {
    // Starts past a leading slash and makes each longer prefix in turn: "/a/b" makes "/a", then
    // "/a/b". EEXIST is no failure, so two processes may do this at once.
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

// Reads the file; corrupt is set when something is there that is not a dictionary, or that is
// too large to be read on every click.
CFMutableDictionaryRef readValues(const std::string& path, bool& corrupt) {
    corrupt = false;
    if (std::optional<std::uint64_t> size = fileSize(path);
        size && *size > kMaxPreferencesFileSize) {
        corrupt = true;
        std::fprintf(stderr,
                     "CFPreferences: %s holds %llu bytes, more than the 4 MiB a preferences "
                     "file may hold; reading it as empty\n",
                     path.c_str(), static_cast<unsigned long long>(*size));
        return emptyValues();
    }
    std::optional<std::string> bytes = Support::readWholeFile(path);
    // A missing or empty file is a domain without values, not a corrupt one, so nothing is set
    // aside when it is written.
    if (!bytes || bytes->empty())
        return emptyValues();
    // Mutable containers are asked for because the result is handed out as a mutable dictionary;
    // the cast below relies on it.
    CFPropertyListRef list = propertyListFromBytes(*bytes, kCFPropertyListMutableContainers);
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

// The bytes to write, or nothing (said on standard error) when the values cannot be written as
// a property list or would make a file too large to be read back.
std::optional<std::string> encodeValues(const std::string& path, CFDictionaryRef values) {
    CFRef<CFDataRef> data(
        CFPropertyListCreateData(nullptr, values, kCFPropertyListXMLFormat_v1_0, 0, nullptr));
    if (!data) {
        std::fprintf(stderr, "CFPreferences: the values of %s are not a property list\n",
                     path.c_str());
        return std::nullopt;
    }
    auto length = static_cast<std::size_t>(CFDataGetLength(data.get()));
    if (length > kMaxPreferencesFileSize) {
        std::fprintf(stderr,
                     "CFPreferences: the values of %s take %zu bytes, more than the 4 MiB a "
                     "preferences file may hold\n",
                     path.c_str(), length);
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(data.get())), length);
}

} // namespace

std::optional<std::string> preferencesFilePath(const std::string& domain) {
    // A slash would lead into another folder, and a NUL would cut the path short when it is passed
    // on as a C string.
    if (domain.empty() || domain == "." || domain == ".." ||
        domain.find('/') != std::string::npos || domain.find('\0') != std::string::npos)
        return std::nullopt;
    return homeFolder() + "/Library/Preferences/" + domain + ".plist";
}

CFMutableDictionaryRef lockedReadModifyWrite(const std::string& path,
                                             bool (*apply)(CFMutableDictionaryRef, void*),
                                             void* context) {
    // path must contain a slash, as the paths from preferencesFilePath do.
    std::string folder = path.substr(0, path.rfind('/'));
    int lock = -1;
    if (makeFolders(folder)) {
        // The lock sits on a file of its own because the write renames a new file over path: a
        // lock on path itself would stay with the replaced file, and the next process could lock
        // the new one at once.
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
        std::optional<std::string> bytes = encodeValues(path, values);
        // Without the lock a write could undo another process's change, so it is refused; the
        // values are then released and the caller gets null.
        ok = bytes && lock >= 0 && writeFileAtomically(path, *bytes);
        if (bytes && !ok)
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
