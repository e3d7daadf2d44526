/*
 * Converts between file paths and file URLs, making relative paths absolute on the way in and
 * dropping trailing slashes on the way out.
 */
#include "Cocoa/NSURL.h"

#include <QDir>

NSURL fileURLWithPath(const NSString& path) {
    if (path.isEmpty())
        return {};
    if (path.startsWith(u'/'))
        return QUrl::fromLocalFile(path);
    NSString folder = QDir::currentPath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return QUrl::fromLocalFile(folder + path);
}

NSString pathOfURL(const NSURL& url) {
    if (!url.isLocalFile())
        return {};
    NSString path = url.toLocalFile();
    // The size test keeps the root "/" from being chopped to nothing.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}
