#include "ClipboardItem.h"

#include "Cocoa/NSPathUtilities.h"
#include "fssupport/AliasData.h"

#include <utility>

ClipboardItem ClipboardItem::find(NSData aliasData) {
    ClipboardItem item(std::move(aliasData));
    std::optional<FSRef> found = aliasInDataToFSRef(item.mAliasData);
    if (!found)
        return item;
    item.mFoundSource = pathOfFSRef(*found);
    item.mFoundObject = *found;
    return item;
}

std::optional<NSString> ClipboardItem::currentSource() const {
    if (mFoundSource) {
        QByteArray path = fileSystemRepresentation(*mFoundSource);
        FSRef there{};
        if (FSPathMakeRefWithOptions(reinterpret_cast<const UInt8*>(path.constData()),
                                     kFSPathMakeRefDoNotFollowLeafSymlink, &there,
                                     nullptr) == noErr &&
            FSCompareFSRefs(&there, &mFoundObject) == noErr)
            return mFoundSource;
    }
    return aliasInDataToPath(mAliasData);
}
