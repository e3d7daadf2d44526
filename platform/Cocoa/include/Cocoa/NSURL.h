// URLs are Qt URLs; the system uses file URLs only. A URL that is not a file URL names no item.
#pragma once

#include "Cocoa/NSString.h"

#include <QUrl>

using NSURL = QUrl;

// +[NSURL fileURLWithPath:]: the file URL of the path, kept as written; a relative path is taken
// from the current folder. An empty path gives an empty URL (nil).
NSURL fileURLWithPath(const NSString& path);

// -[NSURL path]: a file URL's path without trailing slashes ("/" stays "/"); empty for a URL
// that is not a file URL.
NSString pathOfURL(const NSURL& url);
