// Capturing and comparing the identity of file-system objects.
#pragma once

#include "FSRefData.h"

#include <string>

// The identity of the object an open file descriptor (O_PATH is enough) refers to.
OSErr IdentityOfDescriptor(int fd, FSRefData& identity);

// The identity of the object at path; a symbolic link in the last component is not followed.
OSErr IdentityOfPath(const std::string& path, FSRefData& identity);

// Same device and inode, and, when both carry a file handle of the same kind, the same handle
// (so the same inode generation).
bool SameObject(const FSRefData& a, const FSRefData& b);

// Whether the object at path (not following a final symbolic link) is the one identified.
bool PathHoldsObject(const std::string& path, const FSRefData& identity);
