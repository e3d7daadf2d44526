#include "ProtectedFolders.h"

#include "CarbonCore/Folders.h"
#include "CarbonCore/MacErrors.h"

#include <climits>
#include <initializer_list>
#include <string>

namespace {

// Adds the folder and each folder above it. The holders are taken from the folder's own path,
// free of links, and not from its parent references: those end at the root of its volume, and
// the folders above a mount point hold the folder too.
void addFolderWithHolders(ProtectedFolders& found, const FSRef& folder) {
    found.folders.push_back(folder);
    std::vector<UInt8> buffer(PATH_MAX);
    if (FSRefMakePath(&folder, buffer.data(), static_cast<UInt32>(buffer.size())) != noErr)
        return;
    std::string path(reinterpret_cast<const char*>(buffer.data()));
    while (path.size() > 1) {
        size_t slash = path.rfind('/');
        if (slash == std::string::npos)
            return;
        path.resize(slash == 0 ? 1 : slash);
        FSRef holder = {};
        if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &holder, nullptr) == noErr)
            found.folders.push_back(holder);
    }
}

bool isVolumeRoot(const FSRef& folder, const FSCatalogInfo* info) {
    FSCatalogInfo read = {};
    if (!info) {
        if (FSGetCatalogInfo(&folder, kFSCatInfoParentDirID, &read, nullptr, nullptr, nullptr) !=
            noErr)
            return false;
        info = &read;
    }
    return info->parentDirID == fsRtParID;
}

} // namespace

ProtectedFolders ProtectedFolders_Find() {
    ProtectedFolders found;
    for (OSType folderType :
         {kDomainTopLevelFolderType, kDomainLibraryFolderType, kDesktopFolderType}) {
        FSRef folder = {};
        if (FSFindFolder(kUserDomain, folderType, kDontCreateFolder, &folder) == noErr)
            addFolderWithHolders(found, folder);
    }
    return found;
}

bool ProtectedFolders_Contain(const ProtectedFolders& protectedFolders, const FSRef& folder,
                              const FSCatalogInfo* info) {
    for (const FSRef& candidate : protectedFolders.folders) {
        if (FSCompareFSRefs(&candidate, &folder) == noErr)
            return true;
    }
    return isVolumeRoot(folder, info);
}
