/*
 * Turns a bundle folder's path into a URL marked as a directory, and reads the identifier of the
 * bundle there, giving an empty string when no bundle can be made.
 */
#include "BundlePaths.h"

CFRef<CFURLRef> bundleURLForPath(const std::string& path) {
    return CFRef<CFURLRef>(CFURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(path.c_str()), static_cast<CFIndex>(path.size()),
        true));
}

std::string bundleIdentifierAt(const std::string& path) {
    CFRef<CFURLRef> url = bundleURLForPath(path);
    CFBundleRef bundle = url ? CFBundleCreate(nullptr, url.get()) : nullptr;
    return bundle ? CFStringCopyStdString(CFBundleGetIdentifier(bundle)) : std::string();
}
