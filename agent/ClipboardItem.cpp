#include "ClipboardItem.h"

#include "Cocoa/NSPathUtilities.h"
#include "fssupport/AliasData.h"

#include <utility>

namespace {

// The same object in the same place: device, inode and kind. Should a removed item's inode go
// to another of its kind under its name, a resolution would find that one there too: a record
// finds the object of its kind at the path it records before it looks for its own.
bool sameObject(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino &&
           (a.st_mode & S_IFMT) == (b.st_mode & S_IFMT);
}

} // namespace

ClipboardItem ClipboardItem::find(NSData aliasData) {
    ClipboardItem item(std::move(aliasData));
    std::optional<NSString> found = aliasInDataToPath(item.mAliasData);
    if (found && lstat(fileSystemRepresentation(*found).constData(), &item.mFoundStatus) == 0)
        item.mFoundSource = std::move(found);
    return item;
}

std::optional<NSString> ClipboardItem::currentSource() const {
    struct stat now;
    if (mFoundSource && lstat(fileSystemRepresentation(*mFoundSource).constData(), &now) == 0 &&
        sameObject(now, mFoundStatus))
        return mFoundSource;
    return aliasInDataToPath(mAliasData);
}
