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
#include "CoreFoundation/CFCppSupport.h"
#include "CoreFoundation/CFString.h"
#include "TondraClipboard.h"
#include "fssupport/FinderComment.h"
#include "fssupport/RVAlias.h"
#include "fssupport/TDUtilities.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The item's file reference, made from its file URL.
std::optional<FSRef> referenceForPath(const NSString& path) {
    FSRef ref{};
    if (!TDUtilities::getFSRef(fileURLWithPath(path), &ref))
        return std::nullopt;
    return ref;
}

// The item's Finder comment, when the Finder gives one. With no Finder running none can be
// given: the item is not named for it, nor the event built, which would find no one.
CFRef<CFStringRef> copyFinderComment(const NSString& path) {
    if (!RVFinderIsRunning())
        return CFRef<CFStringRef>();
    std::optional<FSRef> item = referenceForPath(path);
    CFStringRef comment = nullptr;
    if (item)
        (void)RVCopyFinderComment(&*item, &comment);
    return CFRef<CFStringRef>(comment);
}

void applyFinderComment(const NSString& path, CFStringRef comment) {
    std::optional<FSRef> item = referenceForPath(path);
    if (!item)
        return;
    OSErr status = RVSetFinderComment(&*item, comment);
    if (status != noErr)
        NSLog("Unable to apply comment to %@ (%d).", path, static_cast<int>(status));
}

// Flushes the volume holding the folder, so that a copy made there survives a crash before
// its source is erased.
bool flushVolumeOfFolder(const NSString& folder) {
    int descriptor =
        open(fileSystemRepresentation(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    bool flushed = syncfs(descriptor) == 0;
    close(descriptor);
    return flushed;
}

// The existing item at the path itself: a symbolic link is the link.
std::optional<FSRef> itemReference(const NSString& path) {
    FSRef ref{};
    if (!TDUtilities::getItemFSRef(path, &ref))
        return std::nullopt;
    return ref;
}

// The object's own path as the File Manager names it, its folders free of links: replacing or
// moving a link touches nothing it points to.
std::optional<std::string> objectPath(const FSRef& ref) {
    std::vector<UInt8> found(PATH_MAX);
    if (FSRefMakePath(&ref, found.data(), static_cast<UInt32>(found.size())) != noErr)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(found.data()));
}

std::optional<std::string> objectPath(const NSString& path) {
    std::optional<FSRef> ref = itemReference(path);
    return ref ? objectPath(*ref) : std::nullopt;
}

// Whether the object at `item` lies inside the folder at `holder`, at any depth.
bool holdsItem(const std::string& holder, const std::string& item) {
    return item.starts_with(holder + "/");
}

// Opens an entry of the folder to read it, without marking it read: measuring must leave every
// item as it was (O_NOATIME, which only the owner may use; others open it as usual).
int openUntouched(int folder, const char* name, int flags) {
    int descriptor = openat(folder, name, flags | O_NOATIME | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0 && errno == EPERM)
        descriptor = openat(folder, name, flags | O_NOFOLLOW | O_CLOEXEC);
    return descriptor;
}

// The bytes of the files in the open folder, at any depth; links are not followed. Takes the
// descriptor.
uint64_t folderBytes(int descriptor, PasteProgress& progress) {
    DIR* folder = fdopendir(descriptor);
    if (!folder) {
        close(descriptor);
        return 0;
    }
    uint64_t bytes = 0;
    while (dirent* entry = readdir(folder)) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0)
            continue;
        struct stat status;
        if (fstatat(dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(status.st_mode)) {
            bytes += uint64_t(status.st_size);
        } else if (S_ISDIR(status.st_mode)) {
            int inner = openUntouched(dirfd(folder), entry->d_name, O_RDONLY | O_DIRECTORY);
            if (inner >= 0)
                bytes += folderBytes(inner, progress);
        }
        (void)progress.proceed();
    }
    closedir(folder);
    return bytes;
}

// The bytes of the files of the item, a folder with everything in it; `status` is what was
// found at its path.
uint64_t measureItem(const NSString& path, const struct stat& status, PasteProgress& progress) {
    if (S_ISREG(status.st_mode))
        return uint64_t(status.st_size);
    if (!S_ISDIR(status.st_mode))
        return 0;
    int folder =
        openUntouched(AT_FDCWD, fileSystemRepresentation(path).constData(), O_RDONLY | O_DIRECTORY);
    return folder < 0 ? 0 : folderBytes(folder, progress);
}

// The bytes of each clipboard item found, for the progress of the operation.
std::vector<uint64_t> measureItems(const std::vector<ClipboardItem>& items,
                                   PasteProgress& progress) {
    std::vector<uint64_t> sizes;
    uint64_t total = 0;
    for (const ClipboardItem& item : items) {
        const std::optional<NSString>& source = item.foundSource();
        sizes.push_back(source ? measureItem(*source, item.foundStatus(), progress) : 0);
        total += sizes.back();
    }
    progress.setTotals(qint64(items.size()), total);
    return sizes;
}

// Every item of the clipboard, each resolved once for the whole operation.
std::vector<ClipboardItem> findClipboardItems() {
    std::vector<ClipboardItem> items;
    for (const std::vector<UInt8>& bytes : Pasteboard_GetFiles(true))
        items.push_back(ClipboardItem::find(
            NSData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()))));
    return items;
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
    static const std::map<PasteOperation, std::pair<const char*, const char*>> kProgressKeys = {
        {PasteOperation::Copy, {"PROGRESS_COPY", "PROGRESS_COPYING"}},
        {PasteOperation::Move, {"PROGRESS_MOVE", "PROGRESS_MOVING"}},
        {PasteOperation::MoveSecurely, {"PROGRESS_MOVE_SECURELY", "PROGRESS_COPYING"}},
        {PasteOperation::MakeAliases, {"PROGRESS_ALIAS", "PROGRESS_ALIASING"}},
    };
    mFailures.clear();
    PasteProgress progress(kProgressKeys.at(operation).first, kProgressKeys.at(operation).second,
                           folder, *mProgressWindow);
    mProgress = &progress;
    PartialLeftovers::sweepBeforePaste(folder, cutFilesCacheLocation());
    std::vector<ClipboardItem> items = findClipboardItems();
    std::vector<uint64_t> sizes = measureItems(items, progress);
    size_t index = 0;
    {
        // The items' folders and the destination stay open from one item to the next, and
        // are closed before the paste reports: they hold their volumes busy.
        NSFileManager::Batch batch(NSFileManager::defaultManager());
        for (; index < items.size() && !operationStopped(); ++index) {
            pasteItem(items[index], sizes[index], folder, operation, action);
            progress.endItem();
        }
    }
    mProgress = nullptr;
    progress.end();
    mChangedFolders.tellAll();
    // The items not reached stay where they are.
    if (index < items.size())
        NSLog("Stopped pasting into %@ %@: %ld of %ld items were not pasted and stay where "
              "they were.",
              folder, mTerminating ? "as the agent ends" : "at the user's request",
              long(items.size() - index), long(items.size()));
    reportFailures(operation, folder);
}

void TondraController::pasteItem(const ClipboardItem& item, uint64_t bytes, const NSString& folder,
                                 PasteOperation operation, const PasteAction& action) {
    const NSData& aliasData = item.aliasData();
    // Without a source there is no name: the destination would be the folder itself.
    std::optional<NSString> source = item.currentSource();
    if (!source) {
        NSLog("Skipped an item of the clipboard for %@: it can no longer be found.", folder);
        mFailures.add(std::nullopt, PasteFailures::itemNoLongerFound());
        return;
    }
    mProgress->beginItem(*source, bytes);
    NSString destination = stringByAppendingPathComponent(folder, lastPathComponent(*source));
    // An item pasted onto itself stays as it is (path:isSameAsPath:, each path identified once
    // for that check and the ones below, the destination first: most often nothing is there).
    std::optional<FSRef> destinationRef = itemReference(destination);
    std::optional<FSRef> sourceRef = destinationRef ? itemReference(*source) : std::nullopt;
    if (sourceRef && FSCompareFSRefs(&*sourceRef, &*destinationRef) == noErr)
        return;
    // Only an existing item would be replaced, and only an existing source can hold it.
    std::optional<std::string> existing =
        destinationRef ? objectPath(*destinationRef) : std::nullopt;
    std::optional<std::string> sourceObject =
        existing && sourceRef ? objectPath(*sourceRef) : std::nullopt;
    // Replacing what holds the item would remove the item itself, and all else it holds.
    if (sourceObject && holdsItem(*existing, *sourceObject)) {
        NSLog("Skipped %@: it lies inside %@, which it would replace.", *source, destination);
        mFailures.add(*source, PasteFailures::itemInsideReplaced());
        return;
    }
    // Replacing a part of the item would remove that part, and a folder cannot be copied
    // or moved into itself: the paste would then fail with the part gone.
    if (sourceObject && holdsItem(*sourceObject, *existing)) {
        NSLog("Skipped %@: %@, which it would replace, lies inside it.", *source, destination);
        mFailures.add(*source, PasteFailures::replacedInsideItem());
        return;
    }
    // With nothing at the name there is nothing to ask about (okayToCreateFileNamed would look
    // and find nothing too).
    std::optional<ReplacedItem> replaced;
    if (destinationRef && !okayToCreateFileNamed(destination, replaced))
        return;
    mItemError.reset();
    BOOL pasted = action(aliasData, *source, destination);
    // A stop is the user's answer, not a failure.
    if (!pasted && !operationStopped())
        mFailures.add(*source, reasonOfFailedPaste(operation, *source, folder));
    if (replaced)
        replaced->settle(pasted, this);
}

BOOL TondraController::operationStopped() const {
    return mTerminating || (mProgress && mProgress->stopped());
}

void TondraController::logNotPasted(const char* verb, const NSString& source,
                                    const NSString& destination) const {
    if (operationStopped())
        NSLog("Stopped the %s of %@ to %@: nothing of it was left there, and it stays where it "
              "was.",
              verb, source, destination);
    else
        NSLog("Unable to %s %@ to %@", verb, source, destination);
}

NSString TondraController::reasonOfFailedPaste(PasteOperation operation, const NSString& source,
                                               const NSString& folder) const {
    if (operation == PasteOperation::MakeAliases)
        return PasteFailures::aliasNotMade();
    std::optional<std::string> sourceObject = objectPath(source);
    std::optional<std::string> folderObject = objectPath(folder);
    if (sourceObject && folderObject &&
        (*folderObject == *sourceObject || holdsItem(*sourceObject, *folderObject)))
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
                logNotPasted("copy", source, destination);
                return NO;
            }
            mChangedFolders.note(folder);
            return YES;
        });
}

void TondraController::movePasteboardFilesToDirectory(const NSString& folder) {
    pasteEachItem(
        folder, PasteOperation::Move,
        [this, &folder](const NSData&, const NSString& source, const NSString& destination) {
            CFRef<CFStringRef> comment = copyFinderComment(source);
            if (!NSFileManager::defaultManager().movePath(source, destination, this)) {
                logNotPasted("move", source, destination);
                return NO;
            }
            mChangedFolders.note(stringByDeletingLastPathComponent(source));
            mChangedFolders.note(folder);
            if (comment)
                applyFinderComment(destination, comment.get());
            return YES;
        });
}

void TondraController::movePasteboardFilesSecurelyToDirectory(const NSString& folder) {
    pasteEachItem(
        folder, PasteOperation::MoveSecurely,
        [this, &folder](const NSData&, const NSString& source, const NSString& destination) {
            NSFileManager& manager = NSFileManager::defaultManager();
            if (!manager.copyPath(source, destination, this)) {
                logNotPasted("copy", source, destination);
                return NO;
            }
            mChangedFolders.note(folder);
            // The source is erased for good: only once its copy is on disk. The copy stands at the
            // destination either way.
            if (!flushVolumeOfFolder(folder)) {
                NSLog("Unable to flush %@ to disk; %@ was copied and not erased.", folder, source);
                mFailures.add(source, PasteFailures::copiedNotErased());
                return YES;
            }
            mProgress->beginErasing();
            BOOL erased = SecureDelete::securelyRemoveFileAtPath(
                manager, source, this, [this] { return mProgress->proceed() && !mTerminating; });
            if (!erased)
                NSLog(
                    "Stopped erasing %@ securely: it is partly erased. Its copy at %@ is complete.",
                    source, destination);
            mChangedFolders.note(stringByDeletingLastPathComponent(source));
            return YES;
        });
}

// The Finder shows the folder afresh only when told, like after the other operations: without
// it a window on the folder would never show the new alias file.
void TondraController::makeAliasesInDirectory(const NSString& folder) {
    pasteEachItem(folder, PasteOperation::MakeAliases,
                  [this, &folder](const NSData& aliasData, const NSString& source,
                                  const NSString& destination) {
                      std::unique_ptr<RVAlias> alias = RVAlias::aliasWithData(aliasData);
                      if (!alias || !alias->writeToFile(destination)) {
                          NSLog("Unable to make an alias of %@ at %@", source, destination);
                          return NO;
                      }
                      mChangedFolders.note(folder);
                      return YES;
                  });
}
