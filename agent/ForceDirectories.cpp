/*
 * Walks the path one component at a time, growing a prefix and creating it where nothing exists,
 * so that each parent is there before its child.
 */
#include "ForceDirectories.h"

#include "Cocoa/NSPathUtilities.h"

namespace ForceDirectories {

BOOL forcePathIncludingLastComponent(const NSString& path, BOOL includingLastComponent,
                                     const NSDictionary& attributes) {
    NSString target = includingLastComponent ? path : stringByDeletingLastPathComponent(path);
    NSFileManager& manager = NSFileManager::defaultManager();
    NSString built;
    for (const NSString& component : pathComponents(target)) {
        // For /a/b the prefix runs through /, /a and /a/b.
        built = stringByAppendingPathComponent(built, component);
        BOOL isDirectory = NO;
        if (manager.fileExistsAtPath(built, &isDirectory)) {
            if (!isDirectory)
                return NO;
            continue;
        }
        // Folders made before a failure stay in place.
        if (!manager.createDirectoryAtPath(built, attributes))
            return NO;
    }
    return YES;
}

} // namespace ForceDirectories
