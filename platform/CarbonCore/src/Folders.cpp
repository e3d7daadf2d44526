// FSFindFolder for the user domain.
#include "CarbonCore/Folders.h"
#include "CarbonCore/ErrnoStatus.h"
#include "CarbonCore/MacErrors.h"
#include "ObjectLocator.h"
#include "XDGUserDirs.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kNewFolderMode = 0700;

// An absolute HOME wins; an unset, empty or relative one falls back to the user's entry in the
// password database.
std::optional<std::string> homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home);
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir && user->pw_dir[0] == '/')
        return std::string(user->pw_dir);
    return std::nullopt;
}

// Only builds the path and does not check that the folder exists. An unsupported type and an
// unknown home both give nullopt, which FSFindFolder reports as fnfErr.
std::optional<std::string> userFolderPath(OSType folderType) {
    std::optional<std::string> home = homeFolder();
    if (!home)
        return std::nullopt;
    switch (folderType) {
    case kDomainTopLevelFolderType:
        return home;
    case kDesktopFolderType:
        return XDGUserDirectory("XDG_DESKTOP_DIR", *home).value_or(*home + "/Desktop");
    case kDomainLibraryFolderType:
        return *home + "/Library";
    case kPreferencesFolderType:
        return *home + "/Library/Preferences";
    case kCachedDataFolderType:
        return *home + "/Library/Caches";
    default:
        return std::nullopt;
    }
}

bool isUserDomain(FSVolumeRefNum vRefNum) {
    return vRefNum == kUserDomain || vRefNum == kOnSystemDisk || vRefNum == kOnAppropriateDisk;
}

// Makes the folder and every missing folder above it.
OSErr makeFolders(const std::string& path) {
    // The search starts at 1 to step over the root slash. For "/home/a/Library" the rounds make
    // "/home", "/home/a" and, once no slash is left, the whole path.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string prefix = path.substr(0, slash);
        // EEXIST is the normal case for the upper folders, and also covers another process making
        // the same folder at the same moment.
        if (mkdir(prefix.c_str(), kNewFolderMode) != 0 && errno != EEXIST)
            return StatusFromErrno(errno);
        if (slash == std::string::npos)
            return noErr;
    }
}

} // namespace

// Writes foundRef only on success, after the folder has been found or made and then identified.
OSErr FSFindFolder(FSVolumeRefNum vRefNum, OSType folderType, Boolean createFolder,
                   FSRef* foundRef) {
    if (!foundRef)
        return paramErr;
    if (!isUserDomain(vRefNum))
        return fnfErr;
    std::optional<std::string> path = userFolderPath(folderType);
    if (!path)
        return fnfErr;
    struct stat info {};
    if (stat(path->c_str(), &info) != 0) {
        // Only ENOENT counts as a missing folder that may be created; other failures, such as a
        // denied permission, go back to the caller.
        if (errno != ENOENT)
            return StatusFromErrno(errno);
        if (!createFolder)
            return fnfErr;
        if (OSErr status = makeFolders(*path); status != noErr)
            return status;
    } else if (!S_ISDIR(info.st_mode)) {
        return dirNFErr;
    }
    FSRefData identity;
    std::string canonicalPath;
    OSErr status = IdentifyPath(*path, identity, canonicalPath);
    if (status != noErr)
        return status;
    // Checked again on the identified object, because makeFolders also accepts an existing item
    // that is not a folder.
    if (!(identity.flags & kFSRefIsDirectory))
        return dirNFErr;
    *foundRef = MakeFSRef(identity);
    return noErr;
}
