/*
 * Carries URLs and strings across the Cocoa and Core Foundation layers, URLs by way of their POSIX
 * path and strings as plain UTF-16 units.
 */
#include "FileURLBridge.h"

#include "Cocoa/NSPathUtilities.h"

#include <vector>

CFRef<CFURLRef> CFURLFromNSURL(const NSURL& url) {
    NSString path = pathOfURL(url);
    if (path.isEmpty())
        return {};
    QByteArray bytes = fileSystemRepresentation(path);
    // The last argument marks the URL as no directory, whatever the item is; nothing is looked up
    // on disk.
    return CFRef<CFURLRef>(CFURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(bytes.constData()), bytes.size(), false));
}

std::optional<NSURL> NSURLFromCFURL(CFURLRef url) {
    if (!url)
        return std::nullopt;
    CFRef<CFStringRef> path(CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle));
    if (!path)
        return std::nullopt;
    return fileURLWithPath(NSStringFromCFString(path.get()));
}

CFRef<CFStringRef> CFStringFromNSString(const NSString& string) {
    // Both string types count UTF-16 units, so the size passes unconverted: a character outside
    // the basic plane counts as 2 on either side.
    return CFRef<CFStringRef>(CFStringCreateWithCharacters(
        nullptr, reinterpret_cast<const UniChar*>(string.utf16()), string.size()));
}

NSString NSStringFromCFString(CFStringRef string) {
    if (!string)
        return {};
    CFIndex length = CFStringGetLength(string);
    std::vector<UniChar> units(static_cast<size_t>(length));
    CFStringGetCharacters(string, CFRange{0, length}, units.data());
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(units.data()), length);
}
