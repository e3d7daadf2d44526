// Arrays kept in files as property lists: +arrayWithContentsOfFile: and -writeToFile:atomically:
// of the platform's array class, on Qt lists of property-list values (strings, integers, reals,
// booleans, byte arrays for data, dates, lists and string-keyed maps).
#pragma once

#include "Cocoa/NSFileManager.h"
#include "Cocoa/NSString.h"

#include <QVariantList>

#include <optional>

// The array that the file holds as a property list in any form (XML, binary, OpenStep).
// Nothing when the file is missing or unreadable, is not a property list, or its root is not
// an array.
std::optional<QVariantList> arrayWithContentsOfFile(const NSString& path);

// Writes the array as an XML property list. Atomically: to a temporary file beside the path,
// moved over it once complete and on disk, so a reader sees the old file or the new one, never
// a part. NO when an element cannot be held by a property list or the file cannot be written
// whole (a full disk among other causes).
BOOL writeToFile(const QVariantList& array, const NSString& path, BOOL atomically);
// The same, with the attributes of the file: NSFilePosixPermissions (a number) gives its
// permission bits, which it has before any element is in it, and which a file written over
// takes too. NO for a permissions value that is not a number.
BOOL writeToFile(const QVariantList& array, const NSString& path, BOOL atomically,
                 const NSDictionary& attributes);
