/*
 * Finds bundle folders on disk and serves their Info.plist values, resources, localized strings
 * and code. A folder is resolved to a canonical path and looked up in a process-wide registry
 * guarded by a mutex; on first sight a bundle object is created there and stays for good. The
 * public functions convert a reference to that object and answer null, false or a fallback when it
 * is not a bundle. String tables and the loaded executable are fetched on demand and then kept in
 * the bundle object.
 */
#include "CFBundleObject.h"
#include "CFStringObject.h"
#include "CFURLObject.h"
#include "FileIO.h"
#include "PreferredLanguages.h"
#include "Unicode.h"

#include "CoreFoundation/CFCppSupport.h"
#include "Support/WholeFile.h"

#include <climits>
#include <cstdio>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

const CFStringRef kCFBundleIdentifierKey = CFSTR("CFBundleIdentifier");
const CFStringRef kCFBundleExecutableKey = CFSTR("CFBundleExecutable");
const CFStringRef kCFBundleNameKey = CFSTR("CFBundleName");
const CFStringRef kCFBundleVersionKey = CFSTR("CFBundleVersion");
const CFStringRef kCFBundleDevelopmentRegionKey = CFSTR("CFBundleDevelopmentRegion");

namespace CF {

namespace {

bool isDirectory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// stat follows symbolic links, so a link whose target is gone counts as not existing.
bool exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// Guards the registry map. It is not recursive, so code that holds it must not call bundleAt.
std::mutex registryMutex;

// Bundles live as long as the process, as on the platform: every look-up of a folder gives the
// same object.
std::map<std::string, Bundle*>& registry() {
    // Never destroyed: bundles outlive every static destructor that might still use them.
    static auto& bundles = *new std::map<std::string, Bundle*>;
    return bundles;
}

// An Info.plist is a few kilobytes; one this large is damaged or no Info.plist at all.
constexpr std::size_t kMaximumInfoPlistSize = 4 * 1024 * 1024;

// Falls back to an empty dictionary, so a folder without a usable Info.plist still makes a bundle
// and look-ups in its info need no special case.
CFDictionaryRef loadInfo(const std::string& path) {
    if (CFDictionaryRef info = CFBundleCopyInfoDictionaryForPath(path))
        return info;
    return CFDictionaryCreate(nullptr, nullptr, nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                              &kCFTypeDictionaryValueCallBacks);
}

// Resolves symbolic links and ".." so that different spellings of one folder share one registry
// key. A path that cannot be resolved is used as it stands.
std::string canonical(const std::string& path) {
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved))
        return path;
    return resolved;
}

Bundle* bundleAt(const std::string& rawPath) {
    if (!isDirectory(rawPath))
        return nullptr;
    std::string path = canonical(rawPath);
    // The lock covers both the search and the creation; otherwise two threads could each make a
    // bundle for the same folder.
    std::lock_guard lock(registryMutex);
    auto found = registry().find(path);
    if (found != registry().end())
        return found->second;
    // Entries are never removed, so the registry's size before the insertion serves as a rising
    // creation index: 0 for the first bundle, 1 for the second.
    auto* created = new Bundle(path, loadInfo(path), registry().size());
    created->makeImmortal();
    registry().emplace(path, created);
    return created;
}

// Gives "/a" for "/a/b", and "/" both for "/a" and for a path without a slash.
std::string parentOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::string baseName(const std::string& path) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole text is returned.
    return path.substr(path.rfind('/') + 1);
}

} // namespace

// Takes over the caller's reference to info, which the destructor releases. mHasContents is
// computed from mPath, so mPath must stay declared before it: members are initialised in
// declaration order.
Bundle::Bundle(std::string path, CFDictionaryRef info, size_t creationIndex)
    : mPath(std::move(path)), mInfo(info), mHasContents(isDirectory(mPath + "/Contents")),
      mCreationIndex(creationIndex) {}

Bundle::~Bundle() {
    if (mInfo)
        CFRelease(mInfo);
}

std::string Bundle::contentsPath() const {
    return mHasContents ? mPath + "/Contents" : mPath;
}

std::string Bundle::resourcesPath() const {
    return mHasContents ? mPath + "/Contents/Resources" : mPath;
}

// A missing key and a value of another type both give an empty string, so callers cannot tell them
// apart.
std::string Bundle::stringValue(CFStringRef key) const {
    auto value = CFDictionaryGetValue(mInfo, key);
    if (!value || CFGetTypeID(value) != CFStringGetTypeID())
        return {};
    return stringToUTF8(static_cast<CFStringRef>(value));
}

std::optional<std::string> Bundle::executablePath() const {
    std::string name = stringValue(kCFBundleExecutableKey);
    // Without this test the path would end at the folder itself, which exists, and a folder would
    // be reported as the executable.
    if (name.empty())
        return std::nullopt;
    std::string path = mHasContents ? mPath + "/Contents/MacOS/" + name : mPath + "/" + name;
    return exists(path) ? std::optional(path) : std::nullopt;
}

// Looks a table up by a key such as "en/Localizable" and reads its file on the first request only.
// The pointer is used after the lock is released, so entries must not be erased or replaced once
// they are stored.
const StringsTable* Bundle::table(const std::string& lproj, const std::string& tableName) {
    std::lock_guard lock(mTablesMutex);
    std::string key = lproj + "/" + tableName;
    auto found = mTables.find(key);
    if (found == mTables.end()) {
        std::optional<StringsTable> parsed;
        std::optional<std::string> bytes = Support::readWholeFile(
            resourcesPath() + "/" + lproj + ".lproj/" + tableName + ".strings");
        if (bytes)
            parsed = parseStringsTable(*bytes);
        // A missing or unparsable file is stored as an empty entry too, so the disk is not
        // searched again for every string; a file added later is not noticed.
        found = mTables.emplace(key, std::move(parsed)).first;
    }
    return found->second ? &*found->second : nullptr;
}

Bundle* bundle(CFBundleRef ref) {
    return const_cast<Bundle*>(as<Bundle>(static_cast<CFTypeRef>(ref), TypeID::Bundle));
}

} // namespace CF

CFDictionaryRef CFBundleCopyInfoDictionaryForPath(const std::string& bundlePath) {
    // The Contents layout is tried first. A list that is not a dictionary is released and the next
    // candidate gets its chance. The caller owns the dictionary returned.
    for (const char* candidate : {"/Contents/Info.plist", "/Info.plist"}) {
        CFPropertyListRef list = CF::readPropertyListFile(
            bundlePath + candidate, kCFPropertyListImmutable, CF::kMaximumInfoPlistSize);
        if (!list)
            continue;
        if (CFGetTypeID(list) == CFDictionaryGetTypeID())
            return static_cast<CFDictionaryRef>(list);
        CFRelease(list);
    }
    return nullptr;
}

// Creating a bundle twice for one folder gives the same immortal object, including any executable
// already loaded through it.
CFBundleRef CFBundleCreate(CFAllocatorRef, CFURLRef bundleURL) {
    const CF::URL* url = CF::url(bundleURL);
    if (!url || !url->path())
        return nullptr;
    CF::Bundle* bundle = CF::bundleAt(*url->path());
    return bundle ? const_cast<CFBundleRef>(CF::toRef<const __CFBundle*>(bundle)) : nullptr;
}

CFBundleRef CFBundleGetMainBundle() {
    // The initialiser runs once, even when several threads arrive together, and its result is
    // kept, a null one included.
    static CFBundleRef mainBundle = [] {
        char executable[PATH_MAX];
        ssize_t length = readlink("/proc/self/exe", executable, sizeof executable - 1);
        if (length <= 0)
            return static_cast<CFBundleRef>(nullptr);
        // readlink does not terminate its output; the size passed to it leaves one byte free for
        // this NUL.
        executable[length] = '\0';
        std::string folder = CF::parentOf(executable);
        std::string bundlePath = folder;
        // For "/Apps/X.app/Contents/MacOS/X" the folder ends in Contents/MacOS, so the bundle is
        // "/Apps/X.app". For "/usr/bin/tool" it is simply "/usr/bin".
        if (CF::baseName(folder) == "MacOS" && CF::baseName(CF::parentOf(folder)) == "Contents")
            bundlePath = CF::parentOf(CF::parentOf(folder));
        CF::Bundle* bundle = CF::bundleAt(bundlePath);
        return bundle ? const_cast<CFBundleRef>(CF::toRef<const __CFBundle*>(bundle)) : nullptr;
    }();
    return mainBundle;
}

CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef bundleID) {
    if (!bundleID)
        return nullptr;
    // Makes sure that the main bundle is registered and can be found. This must come before the
    // lock, since it may enter bundleAt, which takes the same mutex and would deadlock.
    CFBundleGetMainBundle();
    // Two copies of one bundle may both be known, say an installed plug-in and the one beside
    // the build; the answer must be the copy whose code runs, not whichever path sorts first.
    std::lock_guard lock(CF::registryMutex);
    const CF::Bundle* best = nullptr;
    // A loaded bundle beats one that is not loaded; between equals the one created first wins. So
    // with index 0 unloaded and index 3 loaded, index 3 is chosen.
    auto preferred = [](const CF::Bundle* candidate, const CF::Bundle* other) {
        if ((candidate->handle != nullptr) != (other->handle != nullptr))
            return candidate->handle != nullptr;
        return candidate->creationIndex() < other->creationIndex();
    };
    for (auto& [path, bundle] : CF::registry()) {
        CFTypeRef identifier = CFDictionaryGetValue(bundle->info(), kCFBundleIdentifierKey);
        if (!identifier || !CFEqual(identifier, bundleID))
            continue;
        if (!best || preferred(bundle, best))
            best = bundle;
    }
    return best ? const_cast<CFBundleRef>(CF::toRef<const __CFBundle*>(best)) : nullptr;
}

// The string belongs to the bundle's info dictionary, so the caller must not release it.
CFStringRef CFBundleGetIdentifier(CFBundleRef bundle) {
    CF::Bundle* b = CF::bundle(bundle);
    if (!b)
        return nullptr;
    CFTypeRef value = CFDictionaryGetValue(b->info(), kCFBundleIdentifierKey);
    return value && CFGetTypeID(value) == CFStringGetTypeID() ? static_cast<CFStringRef>(value)
                                                              : nullptr;
}

CFDictionaryRef CFBundleGetInfoDictionary(CFBundleRef bundle) {
    CF::Bundle* b = CF::bundle(bundle);
    return b ? b->info() : nullptr;
}

CFURLRef CFBundleCopyExecutableURL(CFBundleRef bundle) {
    CF::Bundle* b = CF::bundle(bundle);
    if (!b)
        return nullptr;
    std::optional<std::string> path = b->executablePath();
    return path ? CF::makeFileURL(*path, false) : nullptr;
}

CFURLRef CFBundleCopyResourceURL(CFBundleRef bundle, CFStringRef resourceName,
                                 CFStringRef resourceType, CFStringRef subDirName) {
    CF::Bundle* b = CF::bundle(bundle);
    if (!b || !resourceName)
        return nullptr;
    std::string name = CF::stringToUTF8(resourceName);
    std::string type = resourceType ? CF::stringToUTF8(resourceType) : std::string();
    // A slash would let the name or type reach into another folder; subfolders are named through
    // subDirName instead.
    if (name.empty() || name.find('/') != std::string::npos || type.find('/') != std::string::npos)
        return nullptr;
    std::string fileName = type.empty() ? name : name + "." + type;
    std::string subdirectory = subDirName ? CF::stringToUTF8(subDirName) + "/" : std::string();
    // The unlocalized folder comes first, so a file there hides localized ones. For "icon" and
    // "png" the search tries icon.png in the resources folder, then in each candidate .lproj
    // folder in turn.
    std::vector<std::string> folders = {b->resourcesPath() + "/" + subdirectory};
    for (const std::string& lproj :
         CF::localizationFolderCandidates(b->stringValue(kCFBundleDevelopmentRegionKey)))
        folders.push_back(b->resourcesPath() + "/" + lproj + ".lproj/" + subdirectory);
    for (const std::string& folder : folders) {
        std::string candidate = folder + fileName;
        if (CF::exists(candidate))
            return CF::makeFileURL(candidate, CF::isDirectory(candidate));
    }
    return nullptr;
}

CFStringRef CFBundleCopyLocalizedString(CFBundleRef bundle, CFStringRef key, CFStringRef value,
                                        CFStringRef tableName) {
    CF::Bundle* b = CF::bundle(bundle);
    // Chooses the caller's value unless it is null or empty, then the key. It is retained because
    // the caller owns the result of a Copy function, just as it owns a string made from a table.
    auto fallback = [&]() -> CFStringRef {
        CFStringRef chosen = value && CFStringGetLength(value) > 0 ? value : key;
        return chosen ? static_cast<CFStringRef>(CFRetain(chosen)) : nullptr;
    };
    const CF::String* keyString = CF::string(key);
    if (!b || !keyString)
        return fallback();
    std::string table = tableName ? CF::stringToUTF8(tableName) : "Localizable";
    for (const std::string& lproj :
         CF::localizationFolderCandidates(b->stringValue(kCFBundleDevelopmentRegionKey))) {
        const CF::StringsTable* strings = b->table(lproj, table);
        // A language without this table, or whose table lacks the key, passes the search on to the
        // next candidate, so a partial translation is filled up string by string.
        if (!strings)
            continue;
        auto found = strings->find(keyString->chars());
        if (found != strings->end())
            return CF::makeString(found->second);
    }
    return fallback();
}

Boolean CFBundleLoadExecutable(CFBundleRef bundle) {
    CF::Bundle* b = CF::bundle(bundle);
    if (!b)
        return false;
    // The handle is kept once loading succeeds, so dlopen runs only until then; after a failure it
    // stays null and the next call tries again.
    if (b->handle)
        return true;
    std::optional<std::string> path = b->executablePath();
    if (!path)
        return false;
    // RTLD_NOW makes an unresolved symbol fail here rather than at some later call. RTLD_LOCAL
    // keeps the bundle's symbols out of the global scope, so two plug-ins may export the same
    // function name.
    b->handle = dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!b->handle)
        std::fprintf(stderr, "CFBundleLoadExecutable: %s\n", dlerror());
    return b->handle != nullptr;
}

// Loads the executable when needed, so callers need not do so first. Null means that loading
// failed or that the symbol is not exported; C++ functions are found only under their mangled
// names unless they are declared extern "C".
void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef functionName) {
    CF::Bundle* b = CF::bundle(bundle);
    if (!b || !functionName || !CFBundleLoadExecutable(bundle))
        return nullptr;
    return dlsym(b->handle, CF::stringToUTF8(functionName).c_str());
}
