// Turning an identity into the object's current path, and a path into an identity.
//
// Locating an object tries, in order: the path this process last saw it at; the folder that
// path was in (the object was renamed there); the kernel's file handle, opened through the
// volume's mount point when the system permits open_by_handle_at; and a bounded search of the
// volume, outward from where the object was last seen. Every candidate path is accepted only
// when the object there has the identity looked for.
#pragma once

#include "FSRefData.h"

#include <optional>
#include <string>

// The object's current absolute path, its folders free of symbolic links (the object may be a
// link itself); fnfErr when it is gone.
OSErr LocateObject(const FSRefData& identity, std::string& path);

// The path of the object reached through its kernel file handle, when the system lets this
// process open file handles and the object still exists.
std::optional<std::string> PathFromFileHandle(const FSRefData& identity);

// The identity of the existing object at path, following symbolic links, and the object's
// path free of them; the place is remembered for LocateObject.
OSErr IdentifyPath(const std::string& path, FSRefData& identity, std::string& canonicalPath);

// The same for the object the path names itself: the folders on the way are followed, a
// symbolic link in the last component is not, so a link is the link and a dangling link is
// found too. A path that ends in "/", "." or ".." names a folder reached through its last
// component, which is then followed, as the system does.
OSErr IdentifyItemAtPath(const std::string& path, FSRefData& identity, std::string& canonicalPath);
