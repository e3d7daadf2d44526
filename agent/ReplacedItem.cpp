#include "ReplacedItem.h"

#include "Cocoa/NSLog.h"
#include "Cocoa/NSPathUtilities.h"

#include <climits>
#include <unistd.h>

namespace {

// The hidden names start so, with the agent's process ID: one agent's items are told from
// another's.
NSString hiddenPrefix() {
    return QStringLiteral(".tondra-replaced-%1-").arg(getpid());
}

// The item's hidden name in its folder. It leaves room for the "._" of its sidecar's name
// within the longest name the file system takes, shortening the item's name (by whole
// characters) where needed; a name already taken gets a number.
NSString unusedHiddenPath(const NSString& path) {
    NSFileManager& manager = NSFileManager::defaultManager();
    NSString folder = stringByDeletingLastPathComponent(path);
    NSString name = lastPathComponent(path);
    constexpr qsizetype kLongestName = NAME_MAX - 2;
    for (int attempt = 1;; ++attempt) {
        NSString prefix = hiddenPrefix();
        if (attempt > 1)
            prefix += QStringLiteral("%1-").arg(attempt);
        NSString hidden = prefix + name;
        while (fileSystemRepresentation(hidden).size() > kLongestName) {
            hidden.chop(1);
            if (!hidden.isEmpty() && hidden.back().isHighSurrogate())
                hidden.chop(1);
        }
        NSString hiddenPath = stringByAppendingPathComponent(folder, hidden);
        if (!manager.fileExistsAtPath(hiddenPath))
            return hiddenPath;
    }
}

} // namespace

std::optional<ReplacedItem> ReplacedItem::setAside(const NSString& path,
                                                   NSFileManagerHandler* handler) {
    NSString hiddenPath = unusedHiddenPath(path);
    if (!NSFileManager::defaultManager().movePath(path, hiddenPath, handler)) {
        NSLog("Unable to set %@ aside to replace it; it stays as it is.", path);
        return std::nullopt;
    }
    return ReplacedItem(path, hiddenPath);
}

void ReplacedItem::settle(BOOL pasted, NSFileManagerHandler* handler) const {
    NSFileManager& manager = NSFileManager::defaultManager();
    if (pasted) {
        if (!manager.removeFileAtPath(mHiddenPath, handler))
            NSLog("Unable to remove %@, the item replaced at %@.", mHiddenPath, mPath);
        return;
    }
    if (!manager.movePath(mHiddenPath, mPath, handler)) {
        NSLog("Unable to put %@ back after a failed paste; it is kept as %@.", mPath, mHiddenPath);
        return;
    }
    NSLog("Put %@ back: the item to replace it could not be pasted.", mPath);
}
