#include "ContextExtractTargetFolder.h"
#include "SelectionAnalysis.h"

#include "CarbonCore/MacErrors.h"
#include "LaunchServices/LSInfo.h"

#include <optional>

namespace {

bool isPackage(const FSRef& directory) {
    LSItemInfoRecord info = {};
    LSCopyItemInfoForRef(&directory, kLSRequestBasicFlagsOnly, &info);
    return info.flags & kLSItemInfoIsPackage;
}

// A symbolic link that leads to a folder, which a paste on the link goes into.
bool leadsToFolder(const FSRef& item) {
    FSRef folder = {};
    return Link_GetFolder(item, &folder) && !isPackage(folder);
}

} // namespace

SelectionSurvey Context_SurveyItems(const AEDesc* context) {
    SelectionSurvey survey;
    long count = 0;
    if (context->descriptorType == typeAEList && AECountItems(context, &count) != noErr) {
        survey.readable = false;
        return survey;
    }
    // Looked up once per click, at the first folder.
    std::optional<ProtectedFolders> protectedFolders;
    for (long index = 1; index <= count; ++index) {
        FSRef item = {};
        AEKeyword keyword = 0;
        DescType actualType = 0;
        Size actualSize = 0;
        FSCatalogInfo info = {};
        if (AEGetNthPtr(context, index, typeFSRef, &keyword, &actualType, &item, sizeof item,
                        &actualSize) != noErr ||
            FSGetCatalogInfo(&item, kFSCatInfoNodeFlags | kFSCatInfoParentDirID, &info, nullptr,
                             nullptr, nullptr) != noErr) {
            survey.readable = false;
            return survey;
        }
        if (!(info.nodeFlags & kFSNodeIsDirectoryMask) || isPackage(item)) {
            // Alone, a link to a folder is a place to paste into; it is never protected, as
            // cutting it moves the link alone.
            if (count == 1 && leadsToFolder(item))
                ++survey.folders;
            else
                ++survey.files;
            continue;
        }
        ++survey.folders;
        if (!protectedFolders)
            protectedFolders = ProtectedFolders_Find();
        if (ProtectedFolders_Contain(*protectedFolders, item, &info))
            ++survey.protectedFolders;
        if (info.parentDirID == fsRtParID) {
            survey.readable = false;
            return survey;
        }
    }
    return survey;
}
