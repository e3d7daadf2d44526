// Helpers for tests of copies, moves and removals: a scratch folder, a description of a whole
// tree that two trees can be compared by, a private small volume, and an observer that records.
#pragma once

#include <functional>
#include <map>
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

// Everything a copy must keep of each entry of a tree, keyed by the path inside the tree:
// kind, permissions, owner, access and modification times, contents or link target, extended
// attributes. Read without changing access times.
using TreeDescription = std::map<std::string, std::string>;
TreeDescription DescribeTree(const std::string& root);

// Whether anything at all is at the path (a dangling link counts).
bool EntryExists(const std::string& path);
// The entries of a folder, hidden ones included, in name order.
std::vector<std::string> FolderEntries(const std::string& path);
ino_t InodeOf(const std::string& path);

void WriteFile(const std::string& path, const std::string& contents, mode_t mode = 0644);
std::string ReadFile(const std::string& path);
void SetComment(const std::string& path, const std::string& comment);
std::string Comment(const std::string& path);
// Gives the item fixed times, nanoseconds included: modified in the past, accessed ahead of
// now. An access time later than the item's change time is one that reading the item leaves
// alone (relatime), so a copy's access times can be compared with the original's.
void SetOldTimes(const std::string& path, long long secondsAgo);

// A small tmpfs volume of its own, mounted in a mount namespace private to this process so
// that no other process sees it. isMounted() is false where the system does not permit it.
class PrivateVolume {
  public:
    PrivateVolume(const std::string& mountPoint, const std::string& size);
    ~PrivateVolume();
    PrivateVolume(const PrivateVolume&) = delete;
    PrivateVolume& operator=(const PrivateVolume&) = delete;
    bool isMounted() const { return mMounted; }

  private:
    std::string mMountPoint;
    bool mMounted = false;
};

// A folder holding one of each kind of item a copy must keep: files with permissions (set-ID
// bits too), comments and AppleDouble sidecars, links (relative, absolute, dangling), a FIFO,
// an orphaned sidecar, a sidecar's own sidecar, nested and read-only folders, and (when running
// as root) an item owned by another user; every item with times of its own.
void MakeSampleTree(const std::string& root);
