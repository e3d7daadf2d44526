// The folders a batch of file operations works in (a paste of many items from one folder into
// another), kept open from one operation to the next so that each does not open and close them
// by path again. A kept folder serves only while its path still leads to it: each use looks
// the path up once, and a folder renamed, replaced or covered by a mount since is opened
// afresh. A kept folder holds its volume busy until the batch ends.
#pragma once

#include "Support/ScopedFd.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace FileOperations {

// The folder at the path, opened to read (following links, as a path does); -1 with errno.
int OpenFolder(const std::string& path);

class KeptFolders {
  public:
    // The folder the path leads to now, open to read, owned here until the batch ends or, once
    // four others have been asked for since, it gives way to another; -1 with errno when it
    // cannot be opened.
    int folderAt(const std::string& path);

  private:
    struct Folder {
        std::string path;
        ScopedFd fd;
        dev_t device;
        ino_t inode;
    };

    // The one used longest ago first.
    std::vector<Folder> mFolders;
};

} // namespace FileOperations
