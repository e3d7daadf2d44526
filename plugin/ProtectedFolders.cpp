/*
 * Looks up the user's protected folders through the Folder Manager and tells whether a given
 * folder is one of them, comparing file references rather than paths.
 */
#include "SelectionAnalysis.h"

#include "CarbonCore/Folders.h"
#include "CarbonCore/MacErrors.h"

#include <initializer_list>

ProtectedFolders ProtectedFolders_Find() {
    ProtectedFolders found;
    for (OSType folderType :
         {kDomainTopLevelFolderType, kDomainLibraryFolderType, kDesktopFolderType}) {
        FSRef folder = {};
        // A folder that does not exist is not created but left out. count rises only on success,
        // so entries 0 to count - 1 are filled.
        if (FSFindFolder(kUserDomain, folderType, kDontCreateFolder, &folder) == noErr)
            found.folders[found.count++] = folder;
    }
    return found;
}

bool ProtectedFolders_Contain(const ProtectedFolders& protectedFolders, const FSRef& folder) {
    for (int index = 0; index < protectedFolders.count; ++index) {
        if (FSCompareFSRefs(&protectedFolders.folders[index], &folder) == noErr)
            return true;
    }
    return false;
}
