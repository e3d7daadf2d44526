// Copying, moving, securely moving and aliasing the private clipboard's items into a folder.
// Every operation reads the clipboard once (cut contents are cleared then, whatever happens to
// the items), and handles the items in clipboard order: an item already in the folder is left
// alone, an existing item of the same name is replaced only when the user agrees, and never
// when it holds the item itself or lies inside it. A replaced item is only set aside while its
// successor is pasted: it goes for good once the paste succeeded, and is put back otherwise.
// What could not be pasted for a reason other than the user's answer is logged as it happens
// and reported to the user once, in one dialog, when the operation is over.
#include "TondraController.h"

#include "LocalizedString.h"
#include "PartialLeftovers.h"
#include "SecureDelete.h"
#include "TDFailureReportController.h"

#include "CarbonCore/Files.h"
#include "CarbonCore/MacErrors.h"
#include "Cocoa/NSLog.h"
#include "Cocoa/NSPathUtilities.h"
#include "Cocoa/NSURL.h"
#include "Cocoa/NSWorkspace.h"
#include "CoreFoundation/CFCppSupport.h"
#include "CoreFoundation/CFString.h"
#include "TondraClipboard.h"
#include "fssupport/AliasData.h"
#include "fssupport/FinderComment.h"
#include "fssupport/RVAlias.h"
#include "fssupport/TDUtilities.h"

#include <climits>
#include <fcntl.h>
#include <map>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

// The item's file reference, made from its file URL.
std::optional<FSRef> ReferenceForPath(const NSString& path) {
    FSRef ref{};
    if (!TDUtilities::getFSRef(fileURLWithPath(path), &ref))
        return std::nullopt;
    return ref;
}

// The item's Finder comment, when the Finder gives one.
CFRef<CFStringRef> CopyFinderComment(const NSString& path) {
    std::optional<FSRef> item = ReferenceForPath(path);
    CFStringRef comment = nullptr;
    if (item)
        (void)RVCopyFinderComment(&*item, &comment);
    return CFRef<CFStringRef>(comment);
}

void ApplyFinderComment(const NSString& path, CFStringRef comment) {
    std::optional<FSRef> item = ReferenceForPath(path);
    if (!item)
        return;
    OSErr status = RVSetFinderComment(&*item, comment);
    if (status != noErr)
        NSLog("Unable to apply comment to %@ (%d).", path, static_cast<int>(status));
}

// Flushes the volume holding the folder, so that a copy made there survives a crash before
// its source is erased.
bool FlushVolumeOfFolder(const NSString& folder) {
    int descriptor =
        open(fileSystemRepresentation(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    bool flushed = syncfs(descriptor) == 0;
    close(descriptor);
    return flushed;
}

// The existing item's own path as the File Manager names it, its folders free of links. A
// symbolic link is the link: replacing or moving it touches nothing it points to.
std::optional<std::string> ObjectPath(const NSString& path) {
    FSRef ref{};
    if (!TDUtilities::getItemFSRef(path, &ref))
        return std::nullopt;
    std::vector<UInt8> found(PATH_MAX);
    if (FSRefMakePath(&ref, found.data(), static_cast<UInt32>(found.size())) != noErr)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(found.data()));
}

// Whether the object at `item` lies inside the folder at `holder`, at any depth.
bool Holds(const std::string& holder, const std::string& item) {
    return item.starts_with(holder + "/");
}

void NoteFolderChanged(const NSString& folder) {
    if (NSWorkspace* workspace = NSWorkspace::sharedWorkspace())
        workspace->noteFileSystemChanged(folder);
}

} // namespace

BOOL TondraController::path(const NSString& path, const NSString& isSameAsPath) {
    FSRef first{};
    FSRef second{};
    if (!TDUtilities::getItemFSRef(path, &first) ||
        !TDUtilities::getItemFSRef(isSameAsPath, &second))
        return NO;
    return FSCompareFSRefs(&first, &second) == noErr;
}

void TondraController::pasteEachItem(const NSString& folder, PasteOperation operation,
                                     const PasteAction& action) {
    mFailures.clear();
    PartialLeftovers::sweepBeforePaste(folder, cutFilesCacheLocation());
    std::vector<std::vector<UInt8>> items = Pasteboard_GetFiles(true);
    for (size_t index = 0; index < items.size(); ++index) {
        // The items not reached stay where they are.
        if (mTerminating) {
            NSLog("Stopped pasting into %@ as the agent ends: %ld of %ld items were not pasted "
                  "and stay where they were.",
                  folder, long(items.size() - index), long(items.size()));
            break;
        }
        const std::vector<UInt8>& bytes = items[index];
        NSData aliasData(reinterpret_cast<const char*>(bytes.data()),
                         static_cast<qsizetype>(bytes.size()));
        // Without a source there is no name: the destination would be the folder itself.
        std::optional<NSString> source = aliasInDataToPath(aliasData);
        if (!source) {
            NSLog("Skipped an item of the clipboard for %@: it can no longer be found.", folder);
            mFailures.add(std::nullopt, PasteFailures::itemNoLongerFound());
            continue;
        }
        NSString destination = stringByAppendingPathComponent(folder, lastPathComponent(*source));
        if (path(*source, destination))
            continue;
        // Only an existing item would be replaced, and only an existing source can hold it.
        std::optional<std::string> existing = ObjectPath(destination);
        std::optional<std::string> sourceObject = existing ? ObjectPath(*source) : std::nullopt;
        // Replacing what holds the item would remove the item itself, and all else it holds.
        if (sourceObject && Holds(*existing, *sourceObject)) {
            NSLog("Skipped %@: it lies inside %@, which it would replace.", *source, destination);
            mFailures.add(*source, PasteFailures::itemInsideReplaced());
            continue;
        }
        // Replacing a part of the item would remove that part, and a folder cannot be copied
        // or moved into itself: the paste would then fail with the part gone.
        if (sourceObject && Holds(*sourceObject, *existing)) {
            NSLog("Skipped %@: %@, which it would replace, lies inside it.", *source, destination);
            mFailures.add(*source, PasteFailures::replacedInsideItem());
            continue;
        }
        std::optional<ReplacedItem> replaced;
        if (!okayToCreateFileNamed(destination, replaced))
            continue;
        mItemError.reset();
        BOOL pasted = action(aliasData, *source, destination);
        if (!pasted)
            mFailures.add(*source, reasonOfFailedPaste(operation, *source, folder));
        if (replaced)
            replaced->settle(pasted, this);
    }
    reportFailures(operation, folder);
}

NSString TondraController::reasonOfFailedPaste(PasteOperation operation, const NSString& source,
                                               const NSString& folder) const {
    if (operation == PasteOperation::MakeAliases)
        return PasteFailures::aliasNotMade();
    std::optional<std::string> sourceObject = ObjectPath(source);
    std::optional<std::string> folderObject = ObjectPath(folder);
    if (sourceObject && folderObject &&
        (*folderObject == *sourceObject || Holds(*sourceObject, *folderObject)))
        return PasteFailures::folderIntoItself();
    return PasteFailures::ofFileManagerError(mItemError);
}

void TondraController::reportFailures(PasteOperation operation, const NSString& folder) {
    // An agent that is ending shows nothing more; the log has it all.
    if (mFailures.isEmpty() || mTerminating)
        return;
    static const std::map<PasteOperation, const char*> kHeadings = {
        {PasteOperation::Copy, "REPORT_COPY"},
        {PasteOperation::Move, "REPORT_MOVE"},
        {PasteOperation::MoveSecurely, "REPORT_MOVE_SECURELY"},
        {PasteOperation::MakeAliases, "REPORT_ALIAS"},
    };
    NSString heading =
        stringWithFormat(LocalizedString(kHeadings.at(operation)), lastPathComponent(folder));
    auto report = std::make_shared<TDFailureReportController>();
    report->runModal(heading, mFailures.lines(), alertIcon());
    mFailures.clear();
}

void TondraController::copyPasteboardFilesToDirectory(const NSString& folder) {
    pasteEachItem(
        folder, PasteOperation::Copy,
        [this, &folder](const NSData&, const NSString& source, const NSString& destination) {
            if (!NSFileManager::defaultManager().copyPath(source, destination, this)) {
                NSLog("Unable to copy %@ to %@", source, destination);
                return NO;
            }
            NoteFolderChanged(folder);
            return YES;
        });
}

void TondraController::movePasteboardFilesToDirectory(const NSString& folder) {
    pasteEachItem(
        folder, PasteOperation::Move,
        [this, &folder](const NSData&, const NSString& source, const NSString& destination) {
            CFRef<CFStringRef> comment = CopyFinderComment(source);
            if (!NSFileManager::defaultManager().movePath(source, destination, this)) {
                NSLog("Unable to move %@ to %@", source, destination);
                return NO;
            }
            NoteFolderChanged(stringByDeletingLastPathComponent(source));
            NoteFolderChanged(folder);
            if (comment)
                ApplyFinderComment(destination, comment.get());
            return YES;
        });
}

void TondraController::movePasteboardFilesSecurelyToDirectory(const NSString& folder) {
    pasteEachItem(
        folder, PasteOperation::MoveSecurely,
        [this, &folder](const NSData&, const NSString& source, const NSString& destination) {
            NSFileManager& manager = NSFileManager::defaultManager();
            if (!manager.copyPath(source, destination, this)) {
                NSLog("Unable to copy %@ to %@", source, destination);
                return NO;
            }
            NoteFolderChanged(folder);
            // The source is erased for good: only once its copy is on disk. The copy stands at the
            // destination either way.
            if (!FlushVolumeOfFolder(folder)) {
                NSLog("Unable to flush %@ to disk; %@ was copied and not erased.", folder, source);
                mFailures.add(source, PasteFailures::copiedNotErased());
                return YES;
            }
            if (SecureDelete::securelyRemoveFileAtPath(manager, source, this))
                NoteFolderChanged(stringByDeletingLastPathComponent(source));
            return YES;
        });
}

// The Finder shows the folder afresh only when told, like after the other operations: without
// it a window on the folder would never show the new alias file.
void TondraController::makeAliasesInDirectory(const NSString& folder) {
    pasteEachItem(
        folder, PasteOperation::MakeAliases,
        [&folder](const NSData& aliasData, const NSString& source, const NSString& destination) {
            std::unique_ptr<RVAlias> alias = RVAlias::aliasWithData(aliasData);
            if (!alias || !alias->writeToFile(destination)) {
                NSLog("Unable to make an alias of %@ at %@", source, destination);
                return NO;
            }
            NoteFolderChanged(folder);
            return YES;
        });
}
