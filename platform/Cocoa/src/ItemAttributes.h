// Carrying an item's owner, permissions, extended attributes (Finder comments among them) and
// access and modification times over to its copy.
#pragma once

#include <sys/stat.h>

namespace FileOperations {

// For regular files and folders, both open. The times go last, so that nothing done here
// changes them afterwards; for a folder, call this once its contents are in place. `made`, when
// given, is how the copy was found just after it was made: an owner and permissions it already
// has are not given again. Answers 0 or an error number.
int CopyAttributes(int fromFd, int toFd, const struct stat& from,
                   const struct stat* made = nullptr);

// For symbolic links and special files, named in open folders; a final link is never followed.
int CopyAttributesOfNamedItem(int fromFolderFd, const char* fromName, int toFolderFd,
                              const char* toName, const struct stat& from);

} // namespace FileOperations
