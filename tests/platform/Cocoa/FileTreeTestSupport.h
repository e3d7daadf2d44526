// Helpers for tests of copies, moves and removals: a scratch folder, items of every kind, and
// (from the shared test support) a description of a whole tree and a private small volume.
#pragma once

#include "PrivateVolume.h"
#include "TreeDescription.h"

#include <string>
#include <vector>

#include <sys/stat.h>

class ScratchFolder {
  public:
    // Under `base` when given (a folder of another volume), else under the temporary folder.
    explicit ScratchFolder(const std::string& base = {});
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& root() const { return mRoot; }
    std::string path(const std::string& relative) const { return mRoot + "/" + relative; }

  private:
    std::string mRoot;
};

// Whether anything at all is at the path (a dangling link counts).
bool EntryExists(const std::string& path);
// The entries of a folder, hidden ones included, in name order.
std::vector<std::string> FolderEntries(const std::string& path);
ino_t InodeOf(const std::string& path);

void WriteFile(const std::string& path, const std::string& contents, mode_t mode = 0644);
std::string ReadFile(const std::string& path);
void SetComment(const std::string& path, const std::string& comment);
std::string Comment(const std::string& path);

// A folder holding one of each kind of item a copy must keep: files with permissions (set-ID
// bits too), comments and AppleDouble sidecars, links (relative, absolute, dangling), a FIFO,
// an orphaned sidecar, a sidecar's own sidecar, nested and read-only folders, and (when running
// as root) an item owned by another user; every item with times of its own.
void MakeSampleTree(const std::string& root);
