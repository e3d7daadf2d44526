/*
 * Decides which commands a contextual click offers. Context_GetAvailability first tries the two
 * places that only take a paste, then surveys the selection for Cut and Copy, and adds the paste
 * commands when one folder is the whole selection. The paste commands depend on the clipboard's
 * content, on whether it was cut and, for cut items, on the secure-removal tool and the two
 * volumes. The single-item questions go through Context_ExtractTargetFolder, and the paste's
 * destination also through Link_GetFolder. A volume of 0 stands for unknown throughout.
 */
#include "SelectionAnalysis.h"
#include "FinderQueries.h"

#include "TondraClipboard.h"

#include "CarbonCore/Aliases.h"
#include "CarbonCore/MacErrors.h"
#include "CarbonCore/MacMemory.h"
#include "CoreFoundation/CFURL.h"
#include "HIServices/Pasteboard.h"
#include "LaunchServices/LSInfo.h"

#include <climits>
#include <cstdio>
#include <optional>

namespace {

bool isPackage(const FSRef& directory) {
    // The status is not looked at: info starts zeroed, so a lookup that fills nothing in counts as
    // no package.
    LSItemInfoRecord info = {};
    LSCopyItemInfoForRef(&directory, kLSRequestBasicFlagsOnly, &info);
    return info.flags & kLSItemInfoIsPackage;
}

// A symbolic link that leads to a folder, which a paste on the link goes into.
bool leadsToFolder(const FSRef& item) {
    FSRef folder = {};
    return Link_GetFolder(item, &folder) && !isPackage(folder);
}

void showURL(const FSRef& item) {
    CFURLRef url = CFURLCreateFromFSRef(nullptr, &item);
    // CFRelease must not be given null, so a reference that yields no URL ends here. Otherwise the
    // URL belongs to this function, which releases it after printing.
    if (!url)
        return;
    CFShow(url);
    CFRelease(url);
}

// The clipboard's item count, or nothing (with a diagnostic line) when it cannot be opened.
bool clipboardHasItems() {
    PasteboardRef pasteboard = nullptr;
    if (OSStatus status = PasteboardCreate(kTondraPasteboardName, &pasteboard); status != noErr) {
        std::printf("PasteboardCreate: %d\n", static_cast<int>(status));
        return false;
    }
    // Starting at 0 makes a count that cannot be read look like an empty clipboard, which offers
    // no paste.
    ItemCount count = 0;
    PasteboardGetItemCount(pasteboard, &count);
    CFRelease(pasteboard);
    return count > 0;
}

// The Alias Manager takes an alias record as a handle, so the bytes are first copied into one. The
// original item is then resolved, trying its file ID before its path, and its volume read. Once
// the handle exists, success and failure both reach DisposeHandle. Empty data or any failure gives
// 0.
FSVolumeRefNum volumeOfAliasData(const std::vector<UInt8>& data) {
    Handle alias = nullptr;
    if (data.empty() || PtrToHand(data.data(), &alias, static_cast<long>(data.size())) != noErr)
        return 0;
    FSRef item = {};
    Boolean wasChanged = false;
    FSCatalogInfo info = {};
    FSVolumeRefNum volume = 0;
    if (FSResolveAliasWithMountFlags(nullptr, reinterpret_cast<AliasHandle>(alias), &item,
                                     &wasChanged, kResolveAliasTryFileIDFirst) == noErr &&
        FSGetCatalogInfo(&item, kFSCatInfoVolume, &info, nullptr, nullptr, nullptr) == noErr)
        volume = info.volume;
    DisposeHandle(alias);
    return volume;
}

} // namespace

CommandAvailability Context_GetAvailability(const AEDesc* context) {
    if (!context)
        return 0;
    // This must come before the survey, which calls a volume root unreadable and would leave it
    // without a paste. Either place offers paste commands alone, without Cut or Copy. The Finder
    // is asked for its insertion location only when the item is not a volume root.
    if (Context_IsSingleVolume(context) || Context_IsInsertionLocation(context))
        return Pasteboard_GetPasteAvailability(context);
    SelectionSurvey survey = Context_SurveyItems(context);
    if (!survey.readable)
        return 0;
    // An empty list, or a context that is not a list, has a sum of 0 and gets no command. Three
    // files give Cut and Copy; a single unprotected folder gives both and whatever paste the
    // clipboard allows; a folder beside a file gives no paste.
    CommandAvailability available = 0;
    if (survey.files + survey.folders > 0)
        available = survey.protectedFolders ? kAvailCopy : kAvailCut | kAvailCopy;
    // A paste needs one destination folder.
    if (survey.folders == 1 && survey.files == 0)
        available |= Pasteboard_GetPasteAvailability(context);
    return available;
}

bool Context_IsSingleVolume(const AEDesc* context) {
    FSRef item = {};
    if (Context_ExtractTargetFolder(context, &item) != noErr)
        return false;
    FSCatalogInfo info = {};
    if (FSGetCatalogInfo(&item, kFSCatInfoNodeFlags | kFSCatInfoParentDirID, &info, nullptr,
                         nullptr, nullptr) != noErr)
        return false;
    // fsRtParID is the parent ID that the File Manager reports for the root folder of a volume.
    return (info.nodeFlags & kFSNodeIsDirectoryMask) && info.parentDirID == fsRtParID;
}

bool Context_IsInsertionLocation(const AEDesc* context) {
    FSRef item = {};
    if (Context_ExtractTargetFolder(context, &item) != noErr)
        return false;
    showURL(item);
    FSRef location = {};
    // The Finder is asked only after the context has proved to be a single file item, so a larger
    // selection does not cost a query to another process.
    if (GetFinderInsertionLocationFSRef(&location) != noErr)
        return false;
    showURL(location);
    // An FSRef is opaque, so the File Manager has to compare the two; their bytes are no test of
    // identity.
    return FSCompareFSRefs(&item, &location) == noErr;
}

SelectionSurvey Context_SurveyItems(const AEDesc* context) {
    SelectionSurvey survey;
    long count = 0;
    // For a context that is not a list the count stays 0, the loop does not run and the survey
    // comes back readable with zero counts.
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
        // typeFSRef has each item coerced to a file reference, which fails for an item that is no
        // file. One failure ends the survey with partial counts, as a volume root does below, so
        // callers must look at readable before they use the counts.
        if (AEGetNthPtr(context, index, typeFSRef, &keyword, &actualType, &item, sizeof item,
                        &actualSize) != noErr ||
            FSGetCatalogInfo(&item, kFSCatInfoNodeFlags | kFSCatInfoParentDirID, &info, nullptr,
                             nullptr, nullptr) != noErr) {
            survey.readable = false;
            return survey;
        }
        // A symbolic link is not a directory itself, so it arrives here along with files and
        // packages. Among several items a link to a folder counts as a file.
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

// The checks run from cheap to costly: the secure-removal lookup starts a shell, so it is made
// only for cut items, and the volumes are compared only when that tool exists.
CommandAvailability Pasteboard_GetPasteAvailability(const AEDesc* context) {
    if (!clipboardHasItems())
        return 0;
    // Copied items can be pasted as aliases, and so can cut items that cannot be erased
    // securely; cut items otherwise move, or move securely to another volume.
    if (!Pasteboard_ContentsWereCut() || !SecureRemovalTool_Exists())
        return kAvailPaste | kAvailPasteAlias;
    FSVolumeRefNum source = Pasteboard_GetFirstItemVolume();
    FSVolumeRefNum destination = Context_GetTargetVolume(context);
    // Cut items from volume -100 pasted on volume -103 offer the secure paste. Equal volumes, or a
    // 0 on either side, leave the plain paste alone.
    if (source != 0 && destination != 0 && source != destination)
        return kAvailPaste | kAvailPasteSecurely;
    return kAvailPaste;
}

bool SecureRemovalTool_Exists() {
    // A fixed command line: nothing from outside goes into it.
    std::FILE* which = popen("/usr/bin/which srm", "r");
    if (!which)
        return false;
    char output[1024] = {};
    // The output is read before pclose, which then waits for the shell to end. A tool that was
    // found is named by its absolute path, so the first character tells it from an empty answer or
    // a message.
    size_t length = std::fread(output, 1, sizeof output - 1, which);
    pclose(which);
    return length > 0 && output[0] == '/';
}

// The first flavor of the clipboard's first item is the alias record of the first cut item.
FSVolumeRefNum Pasteboard_GetFirstItemVolume() {
    PasteboardRef pasteboard = nullptr;
    if (PasteboardCreate(kTondraPasteboardName, &pasteboard) != noErr)
        return 0;
    std::vector<UInt8> data;
    bool read = Pasteboard_CopyFirstFlavorData(pasteboard, 1, data);
    CFRelease(pasteboard);
    return read ? volumeOfAliasData(data) : 0;
}

// The link is followed before the volume is read: for a link on one volume that leads to a folder
// on another, the folder's volume counts.
FSVolumeRefNum Context_GetTargetVolume(const AEDesc* context) {
    FSRef destination = {};
    if (Context_ExtractPasteFolder(context, &destination) != noErr)
        return 0;
    FSCatalogInfo info = {};
    if (OSErr status =
            FSGetCatalogInfo(&destination, kFSCatInfoVolume, &info, nullptr, nullptr, nullptr);
        status != noErr) {
        std::printf("FSGetCatalogInfo: %d\n", status);
        return 0;
    }
    return info.volume;
}

OSErr Context_ExtractTargetFolder(const AEDesc* context, FSRef* destination) {
    long count = 0;
    if (context && context->descriptorType == typeAEList) {
        if (OSErr status = AECountItems(context, &count); status != noErr)
            return status;
    }
    // A null context or one that is not a list still has a count of 0 here, so this one test turns
    // away those, empty lists and selections of several items.
    if (count != 1)
        return paramErr;
    AEKeyword keyword = 0;
    DescType actualType = 0;
    Size actualSize = 0;
    return AEGetNthPtr(context, 1, typeFSRef, &keyword, &actualType, destination, sizeof(FSRef),
                       &actualSize);
}

OSErr Context_ExtractPasteFolder(const AEDesc* context, FSRef* folder) {
    FSRef item = {};
    if (OSErr status = Context_ExtractTargetFolder(context, &item); status != noErr)
        return status;
    // Link_GetFolder leaves folder alone when it answers false, so the item itself has to be
    // stored then.
    if (!Link_GetFolder(item, folder))
        *folder = item;
    return noErr;
}

// A reference to a link denotes the link, so the way to its folder leads through the path:
// FSPathMakeRef follows a link at the path's end. A broken link fails there, and a link to a file
// is refused by isDirectory. folder is written only on success.
bool Link_GetFolder(const FSRef& item, FSRef* folder) {
    LSItemInfoRecord info = {};
    if (LSCopyItemInfoForRef(&item, kLSRequestBasicFlagsOnly, &info) != noErr ||
        !(info.flags & kLSItemInfoIsSymlink))
        return false;
    UInt8 path[PATH_MAX];
    if (FSRefMakePath(&item, path, sizeof path) != noErr)
        return false;
    FSRef leadsTo = {};
    Boolean isDirectory = false;
    if (FSPathMakeRef(path, &leadsTo, &isDirectory) != noErr || !isDirectory)
        return false;
    *folder = leadsTo;
    return true;
}
