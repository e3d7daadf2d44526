/*
 * Finds an object by reading folders and comparing identities. FindObjectInFolder reads a single
 * folder, while SearchForObject takes a list of start folders, usually from SearchStartFolders,
 * and walks down from each in turn. One Search object is carried through all the starts, so they
 * share the entry budget and the set of folders already queued. An inode match is only a hint;
 * PathHoldsObject makes the decision.
 */
#include "ObjectSearch.h"
#include "FileIdentity.h"
#include "PathText.h"

#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <utility>

namespace {

using FolderKey = std::pair<dev_t, ino_t>;

// wanted is a reference, so the identity must outlive the search.
struct Search {
    const FSRefData& wanted;
    size_t entriesLeft;
    std::set<FolderKey> searchedFolders;

    // Looks through one folder: gives the object's path when found there, and queues the
    // subfolders on the object's device that no search went through yet.
    std::optional<std::string> ScanFolder(const std::string& folder,
                                          std::deque<std::string>& queue) {
        DIR* directory = opendir(folder.c_str());
        if (!directory)
            return std::nullopt;
        std::optional<std::string> found;
        while (dirent* entry = readdir(directory)) {
            if (entriesLeft == 0)
                break;
            // The entries "." and ".." use up budget too. When it runs out, the folder is left
            // part-way and the search ends.
            --entriesLeft;
            std::string_view name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            // The inode number comes with the entry and costs no further call, so the fuller check
            // runs only for likely matches. The number alone is not enough, as inodes are unique
            // only within one file system and can be reused.
            if (entry->d_ino == wanted.inode) {
                std::string path = ChildPathOf(folder, entry->d_name);
                if (PathHoldsObject(path, wanted)) {
                    found = std::move(path);
                    break;
                }
            }
            // Some file systems do not report an entry's type; QueueFolder then finds it out with
            // fstatat.
            if (entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN)
                QueueFolder(dirfd(directory), folder, entry->d_name, queue);
        }
        // The loop leaves by break, not by return, so that the directory is closed on each way
        // out.
        closedir(directory);
        return found;
    }

    void QueueFolder(int parentFD, const std::string& parent, const char* name,
                     std::deque<std::string>& queue) {
        struct stat info {};
        if (fstatat(parentFD, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode))
            return;
        // A different device means another file system is mounted there, and its inode numbers say
        // nothing about the wanted object.
        if (info.st_dev != static_cast<dev_t>(wanted.device))
            return;
        // The insert is also the test: second is false for a folder seen before. Folders are
        // marked when queued, not when read, so one that shows up twice is queued once.
        if (searchedFolders.insert({info.st_dev, info.st_ino}).second)
            queue.push_back(ChildPathOf(parent, name));
    }

    std::optional<std::string> Below(const std::string& start) {
        struct stat info {};
        if (lstat(start.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return std::nullopt;
        // Marking the start lets later starts skip it. After a search below "/v/a", a search from
        // "/v" meets "a" in the set and does not enter it again.
        if (!searchedFolders.insert({info.st_dev, info.st_ino}).second)
            return std::nullopt;
        std::deque<std::string> queue{start};
        // New folders join at the back and are taken from the front, so nearer levels are read
        // before deeper ones.
        while (!queue.empty() && entriesLeft > 0) {
            std::string folder = std::move(queue.front());
            queue.pop_front();
            if (std::optional<std::string> found = ScanFolder(folder, queue))
                return found;
        }
        return std::nullopt;
    }
};

} // namespace

// Has no entry budget: without a match the folder is read to its end. A folder that can't be
// opened gives nullopt, like one without the object.
std::optional<std::string> FindObjectInFolder(const std::string& folder, const FSRefData& wanted) {
    DIR* directory = opendir(folder.c_str());
    if (!directory)
        return std::nullopt;
    std::optional<std::string> found;
    while (dirent* entry = readdir(directory)) {
        if (entry->d_ino != wanted.inode)
            continue;
        std::string path = ChildPathOf(folder, entry->d_name);
        if (PathHoldsObject(path, wanted)) {
            found = std::move(path);
            break;
        }
    }
    closedir(directory);
    return found;
}

std::optional<std::string> SearchForObject(const FSRefData& wanted,
                                           const std::vector<std::string>& startFolders,
                                           size_t entryBudget) {
    Search search{wanted, entryBudget, {}};
    for (const std::string& start : startFolders) {
        // A start folder that is an ancestor of one searched before skips that subtree.
        if (std::optional<std::string> found = search.Below(start))
            return found;
        if (search.entriesLeft == 0)
            break;
    }
    return std::nullopt;
}

std::vector<std::string> SearchStartFolders(const std::string& lastPath,
                                            const std::string& mountPoint) {
    std::vector<std::string> folders;
    // A last path that is missing or lies outside the mount point leaves the mount point as the
    // only start.
    if (!lastPath.empty() && lastPath[0] == '/' && IsWithinFolder(lastPath, mountPoint)) {
        std::string folder = ParentPathOf(lastPath);
        // For "/mnt/usb/a/b/f" on "/mnt/usb" the starts are "/mnt/usb/a/b", "/mnt/usb/a" and
        // "/mnt/usb". Folders that no longer exist are left out, and the loop stops short of the
        // mount point so that it is added just once, below.
        while (IsWithinFolder(folder, mountPoint) && folder != mountPoint) {
            struct stat info {};
            if (lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
                folders.push_back(folder);
            folder = ParentPathOf(folder);
        }
    }
    folders.push_back(mountPoint);
    return folders;
}
