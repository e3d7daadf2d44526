/*
 * Collects the facts from which an item's kind is later told. The object's own mode comes first,
 * from lstat; the File Manager is then asked for the parent folder and Finder information, except
 * for symbolic links. The mode has to be set before that, because it decides how the Finder
 * information is read.
 */
#include "ItemFacts.h"

#include "CarbonCore/ErrnoStatus.h"
#include "CarbonCore/MacErrors.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// "/Applications/Foo.app" gives "Foo.app". A path ending in a slash would give an empty name, so
// callers pass it without one.
std::string lastComponent(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Finder information that cannot be read (a damaged sidecar) counts as none: the item's kind
// does not hang on it.
void readFinderInfo(const FSRef& ref, ItemFacts& facts) {
    FSCatalogInfo info{};
    if (FSGetCatalogInfo(&ref, kFSCatInfoFinderInfo, &info, nullptr, nullptr, nullptr) != noErr)
        return;
    // The same bytes hold a FolderInfo for a folder and a FileInfo for a file. A folder has no
    // type or creator, so those two stay 0.
    if (facts.IsFolder()) {
        FolderInfo folder;
        std::memcpy(&folder, info.finderInfo, sizeof folder);
        facts.finderFlags = folder.finderFlags;
        return;
    }
    FileInfo file;
    std::memcpy(&file, info.finderInfo, sizeof file);
    facts.fileType = file.fileType;
    facts.fileCreator = file.fileCreator;
    facts.finderFlags = file.finderFlags;
}

OSStatus gatherCatalogFacts(const FSRef* knownRef, ItemFacts& facts) {
    FSRef ref;
    if (knownRef) {
        ref = *knownRef;
    } else {
        OSStatus status =
            FSPathMakeRef(reinterpret_cast<const UInt8*>(facts.path.c_str()), &ref, nullptr);
        if (status != noErr)
            return status;
    }
    FSCatalogInfo info{};
    OSStatus status =
        FSGetCatalogInfo(&ref, kFSCatInfoParentDirID, &info, nullptr, nullptr, nullptr);
    if (status != noErr)
        return status;
    facts.isVolumeRoot = info.parentDirID == fsRtParID;
    readFinderInfo(ref, facts);
    return noErr;
}

} // namespace

bool ItemFacts::IsSymlink() const {
    return S_ISLNK(mode);
}

bool ItemFacts::IsFolder() const {
    return S_ISDIR(mode);
}

bool ItemFacts::IsRegularFile() const {
    return S_ISREG(mode);
}

OSStatus GatherItemFacts(const std::string& path, const FSRef* ref, ItemFacts& facts) {
    // Starts from blank facts, so nothing from an earlier item survives an early return.
    facts = ItemFacts{};
    facts.path = path;
    facts.name = lastComponent(path);
    struct stat own {};
    if (lstat(path.c_str(), &own) != 0)
        return StatusFromErrno(errno);
    facts.mode = own.st_mode;
    if (facts.IsSymlink()) {
        struct stat target {};
        // Here stat follows the link. A dangling link is no error: leadsToFolder stays false and
        // the answer is still noErr.
        facts.leadsToFolder = stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
        return noErr;
    }
    facts.leadsToFolder = facts.IsFolder();
    return gatherCatalogFacts(ref, facts);
}
