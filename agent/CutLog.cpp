/*
 * Keeps the cut record and its two lists entirely in property list files, with nothing held in
 * memory between calls. forgetCutFiles has to run before recordCut: recordCut writes over the
 * record without reading it, so entries not yet sorted into a list would be gone. Within
 * forgetCutFiles, each file is read into a LogFile first, and its state decides whether the file
 * counts as empty, is used, or is renamed out of the way.
 */
#include "CutLog.h"

#include "ForceDirectories.h"
#include "TondraClipboard.h"
#include "fssupport/AliasData.h"

#include "CarbonCore/Aliases.h"
#include "Cocoa/NSArray.h"
#include "Cocoa/NSLog.h"
#include "Cocoa/NSPathUtilities.h"

#include <QDateTime>

#include <cstdio>

#include <optional>

namespace CutLog {

namespace {

enum class Contents { Missing, Entries, Damaged };

// The entries are filled only for Contents::Entries, where they may still be an empty list.
struct LogFile {
    Contents contents = Contents::Missing;
    QVariantList entries;
};

// An empty list passes, so a record without items is valid and not damaged.
bool isListOfData(const QVariantList& list) {
    for (const QVariant& entry : list)
        if (entry.typeId() != QMetaType::QByteArray)
            return false;
    return true;
}

// Existence is asked first, so that a file that is absent is told from one that cannot be read. A
// single entry of another type makes the whole file Damaged, and none of its entries are returned.
LogFile readLogFile(const NSString& path) {
    if (!NSFileManager::defaultManager().fileExistsAtPath(path))
        return {};
    std::optional<QVariantList> entries = arrayWithContentsOfFile(path);
    if (!entries || !isListOfData(*entries))
        return {Contents::Damaged, {}};
    return {Contents::Entries, std::move(*entries)};
}

// A damaged file still holds whatever a person may want back: it goes aside,
// not away.
bool moveAside(const NSString& path) {
    // rename replaces a file that already has the new name, so the stamp goes down to milliseconds
    // to keep earlier damaged copies apart: at 04:05:06.007 UTC it ends in 040506007.
    NSString aside = stringWithFormat(
        "%@.damaged-%@", path,
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz")));
    if (std::rename(fileSystemRepresentation(path).constData(),
                    fileSystemRepresentation(aside).constData()) != 0) {
        NSLog("Cut log: %@ is not a list of alias records and could not be moved "
              "aside",
              path);
        return false;
    }
    NSLog("Cut log: %@ is not a list of alias records; moved it to %@", path, aside);
    return true;
}

// The log names the paths of the items cut: only the user may read it.
const NSDictionary kPrivateFile = {{NSFilePosixPermissions, 0600}};
const NSDictionary kPrivateFolder = {{NSFilePosixPermissions, 0700}};

bool write(const QVariantList& entries, const NSString& path) {
    if (writeToFile(entries, path, YES, kPrivateFile))
        return true;
    NSLog("Cut log: unable to write %@", path);
    return false;
}

std::optional<NSString> listNameForBehavior(NSInteger behavior) {
    switch (behavior) {
    case 1:
        return kShowFilesName;
    case 2:
        return kTrashFilesName;
    default:
        return std::nullopt;
    }
}

// Keeps the record's order. With the file ID tried first, an item that was only renamed or moved
// on its volume still resolves and is not lost.
QVariantList lostEntries(const QVariantList& record) {
    QVariantList lost;
    for (const QVariant& entry : record)
        if (!aliasInDataToPathFlags(entry.toByteArray(), kResolveAliasTryFileIDFirst))
            lost.append(entry);
    return lost;
}

// The lost entries before those of earlier batches. false when they could not
// be kept.
bool prependToList(const QVariantList& lost, const NSString& path) {
    LogFile list = readLogFile(path);
    // A damaged list has no entries here, so once it is aside the new list starts with the lost
    // entries alone.
    if (list.contents == Contents::Damaged && !moveAside(path))
        return false;
    // With C lost and A, B in the list, the file becomes C, A, B. Duplicates are not filtered out.
    return write(lost + list.entries, path);
}

} // namespace

NSString cutFilesCacheLocation() {
    NSString library =
        NSSearchPathForDirectoriesInDomains(NSLibraryDirectory, NSUserDomainMask, YES).value(0);
    return stringByAppendingPathComponent(stringByAppendingPathComponent(library, "Caches"),
                                          "Tondra");
}

BOOL forgetCutFiles(NSInteger behavior, const NSString& cacheFolder,
                    NSFileManagerHandler* handler) {
    NSString recordPath = stringByAppendingPathComponent(cacheFolder, kCutFilesName);
    LogFile record = readLogFile(recordPath);
    if (record.contents == Contents::Missing)
        return YES;
    // Moving the record aside frees its path for the next cut, so that counts as success.
    if (record.contents == Contents::Damaged)
        return moveAside(recordPath);

    QVariantList lost = lostEntries(record.entries);
    std::optional<NSString> listName = listNameForBehavior(behavior);
    // The list is written before the record is removed, so a failed write leaves the entries in
    // the record for a later call. Without a list name, the lost entries go with the record.
    if (!lost.isEmpty() && listName &&
        !prependToList(lost, stringByAppendingPathComponent(cacheFolder, *listName)))
        return NO;
    NSFileManager::defaultManager().removeFileAtPath(recordPath, handler);
    return YES;
}

void recordCut(const NSString& cacheFolder) {
    // Without a cut on the clipboard the existing record stays untouched.
    if (!Pasteboard_ContentsWereCut())
        return;
    if (!ForceDirectories::forcePathIncludingLastComponent(cacheFolder, YES, kPrivateFolder)) {
        NSLog("Unable to create cache at %@", cacheFolder);
        return;
    }
    QVariantList entries;
    for (const std::vector<UInt8>& item : Pasteboard_GetFiles(false))
        entries.append(
            QByteArray(reinterpret_cast<const char*>(item.data()), qsizetype(item.size())));
    write(entries, stringByAppendingPathComponent(cacheFolder, kCutFilesName));
}

} // namespace CutLog
