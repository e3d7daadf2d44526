// The TDUtilities category: file references from paths and file URLs, file URLs from file
// references, Pascal strings, and an item's Finder information (flags, type and creator).
//
// Every failure shows only in the result (NO or nothing); nothing is logged.
#pragma once

#include "CarbonCore/Files.h"
#include "Cocoa/NSObjCRuntime.h"
#include "Cocoa/NSString.h"
#include "Cocoa/NSURL.h"

#include <optional>

namespace TDUtilities {

// -[NSString getFSRef:]. Fills *ref for the existing item at the POSIX path (symbolic links
// followed); NO when there is none.
BOOL getFSRef(const NSString& path, FSRef* ref);

// Fills *ref for the item the POSIX path names itself: a symbolic link in the last component is
// the link, dangling or not, never what it points to. NO when there is no such item.
BOOL getItemFSRef(const NSString& path, FSRef* ref);

// -[NSString getPascalString:length:]. Writes the string as a Pascal string in Mac Roman into a
// buffer of `length` bytes, length byte included; NO when it doesn't convert or doesn't fit.
BOOL getPascalString(const NSString& string, StringPtr buffer, SInt16 length);

// +[NSURL URLWithFSRef:]. The file URL of the referenced item's current path, or nothing.
std::optional<NSURL> URLWithFSRef(const FSRef* ref);

// -[NSURL getFSRef:]. YES and *ref filled when the file URL names an existing item (a symbolic
// link is the link itself).
BOOL getFSRef(const NSURL& url, FSRef* ref);

// -[NSURL finderInfoFlags:type:creator:]. Reads the item's Finder flags, type and creator into
// the out-pointers that are not null. On NO nothing is written. For a folder only the flags
// mean something.
BOOL finderInfoFlags(const NSURL& url, UInt16* flags, OSType* type, OSType* creator);

// -[NSURL setFinderInfoFlags:mask:type:creator:]. The flag bits inside the mask take the given
// value, the others stay; type and creator are replaced in every call; the icon position stays.
// Nothing is written unless the Finder information was read first. YES when it was written.
BOOL setFinderInfoFlags(const NSURL& url, UInt16 flags, UInt16 mask, OSType type, OSType creator);

// A path is not a URL: these would parse the path as URL text.
BOOL finderInfoFlags(const NSString&, UInt16*, OSType*, OSType*) = delete;
BOOL setFinderInfoFlags(const NSString&, UInt16, UInt16, OSType, OSType) = delete;

} // namespace TDUtilities
