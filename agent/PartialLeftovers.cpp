/*
 * Keeps a short list of folders on disk and has the file manager remove abandoned partial items
 * from them. A paste goes through sweepBeforePaste, which updates the list and cleans one folder;
 * sweepRecordedFolders reads the same list back and cleans each folder in it. The two share no
 * state but that file.
 */
#include "PartialLeftovers.h"

#include "ForceDirectories.h"

#include "Cocoa/NSArray.h"
#include "Cocoa/NSFileManager.h"
#include "Cocoa/NSLog.h"
#include "Cocoa/NSPathUtilities.h"

#include <sys/stat.h>

namespace PartialLeftovers {

namespace {

constexpr mode_t kOwnerOnlyFolder = 0700;
constexpr mode_t kOwnerOnlyFile = 0600;

NSString recordPath(const NSString& cacheFolder) {
    return stringByAppendingPathComponent(cacheFolder, kPasteFoldersName);
}

// The recorded folders, the latest first; none when the record is missing or is not a list of
// paths (a damaged record is only rewritten, as it holds nothing but where to look).
QStringList recordedFolders(const NSString& cacheFolder) {
    NSString path = recordPath(cacheFolder);
    if (!NSFileManager::defaultManager().fileExistsAtPath(path))
        return {};
    std::optional<QVariantList> entries = arrayWithContentsOfFile(path);
    QStringList folders;
    // Strings are kept even beside entries of other types: from "/a", 5, "/b" both paths come
    // back, and the sizes, 2 against 3, cause the log line below.
    for (const QVariant& entry : entries.value_or(QVariantList()))
        if (entry.typeId() == QMetaType::QString)
            folders.append(entry.toString());
    if (!entries || folders.size() != entries->size())
        NSLog("The record of folders pasted into, %@, is not a list of paths; it is started "
              "anew.",
              path);
    return folders;
}

// The cache folder, made for the owner alone when missing (its parents as usual).
bool makeCacheFolder(const NSString& cacheFolder) {
    NSFileManager& manager = NSFileManager::defaultManager();
    BOOL isDirectory = NO;
    // An existing folder keeps the permissions it has; anything else at the path means failure.
    if (manager.fileExistsAtPath(cacheFolder, &isDirectory))
        return isDirectory;
    if (!ForceDirectories::forcePathIncludingLastComponent(cacheFolder, NO))
        return false;
    // Another agent may make it meanwhile.
    return manager.createDirectoryAtPath(cacheFolder,
                                         {{NSFilePosixPermissions, int(kOwnerOnlyFolder)}}) ||
           (manager.fileExistsAtPath(cacheFolder, &isDirectory) && isDirectory);
}

void record(const NSString& folder, const NSString& cacheFolder) {
    QStringList folders = recordedFolders(cacheFolder);
    // Repeated pastes into the same folder leave the file unwritten.
    if (!folders.isEmpty() && folders.first() == folder)
        return;
    // Removing the folder before putting it first keeps it listed once: A, B, C with C pasted into
    // becomes C, A, B.
    folders.removeAll(folder);
    folders.prepend(folder);
    QVariantList entries;
    // When ten folders are recorded and a new one comes first, the oldest drops out here.
    for (const NSString& each : folders.mid(0, kRecordedFolders))
        entries.append(each);
    NSString path = recordPath(cacheFolder);
    // The steps run in this order and stop at the first failure: the file needs its folder, and
    // chmod needs the file.
    if (!makeCacheFolder(cacheFolder) || !writeToFile(entries, path, YES) ||
        chmod(fileSystemRepresentation(path).constData(), kOwnerOnlyFile) != 0)
        NSLog("Unable to record %@ in %@", folder, path);
}

void sweep(const NSString& folder) {
    NSInteger removed =
        NSFileManager::defaultManager().removeAbandonedPartialItemsInDirectory(folder);
    if (removed > 0)
        NSLog("Removed %ld partial items that an interrupted paste left in %@", removed, folder);
}

} // namespace

void sweepBeforePaste(const NSString& folder, const NSString& cacheFolder) {
    // Recording comes first, so the folder is already on the list if the agent is killed during
    // the sweep or the paste after it.
    record(folder, cacheFolder);
    sweep(folder);
}

// Sweeping does not change the record, so the folders stay listed for the next start.
void sweepRecordedFolders(const NSString& cacheFolder) {
    for (const NSString& folder : recordedFolders(cacheFolder))
        sweep(folder);
}

} // namespace PartialLeftovers
