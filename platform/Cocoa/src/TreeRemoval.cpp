/*
 * Deletes an item, a folder with everything in it, depth first. remove() and removeContents() call
 * each other: a folder's entries go through its open descriptor, then the emptied folder itself is
 * unlinked. Failures pass through the observer, and the outcome steers the rest: Abandoned ends
 * the walk at every level, while Skipped lets siblings go on but keeps the folders above.
 */
#include "TreeRemoval.h"

#include "FolderListing.h"
#include "Support/ScopedFd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileOperations {

namespace {

class TreeRemover {
  public:
    TreeRemover(Observer& observer, RemovalOptions options)
        : mObserver(observer), mOptions(options) {}

    Outcome remove(int folderFd, const std::string& name, const std::string& path) {
        struct stat status;
        // Links are not followed: a link to a folder counts as a plain entry, and its target stays
        // untouched.
        if (fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return fail(path, errno);
        if (S_ISDIR(status.st_mode)) {
            // Emptying a folder takes all three owner bits: 0555 becomes 0755. A failed change is
            // ignored here, as opening or emptying the folder then reports the error.
            if (mOptions.makeFoldersWritable && (status.st_mode & S_IRWXU) != S_IRWXU)
                (void)fchmodat(folderFd, name.c_str(), (status.st_mode & 07777) | S_IRWXU, 0);
            Outcome contents = removeContents(folderFd, name, path);
            // After a skipped item the folder is not empty; trying to unlink it would report a
            // second failure for the same cause.
            if (contents != Outcome::Done)
                return contents;
        }
        if (unlinkat(folderFd, name.c_str(), S_ISDIR(status.st_mode) ? AT_REMOVEDIR : 0) != 0)
            return fail(path, errno);
        return Outcome::Done;
    }

  private:
    Outcome removeContents(int parentFd, const std::string& name, const std::string& path) {
        // Should the entry have become a link since remove() looked at it, O_NOFOLLOW makes the
        // open fail.
        ScopedFd folder(
            openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!folder.isValid())
            return fail(path, errno);
        std::vector<ListedItem> items;
        if (int error = ListFolder(folder.get(), items))
            return fail(path, error);
        Outcome result = Outcome::Done;
        for (const auto& item : items) {
            std::string itemPath = path + "/" + item.name;
            if (mOptions.announce)
                mObserver.willProcessPath(itemPath);
            Outcome outcome = remove(folder.get(), item.name, itemPath);
            // The sidecar goes only once its item is gone, so an item that stays keeps it.
            if (outcome == Outcome::Done && item.hasSidecar) {
                std::string sidecar = SidecarName(item.name);
                outcome = remove(folder.get(), sidecar, path + "/" + sidecar);
            }
            if (outcome == Outcome::Abandoned)
                return outcome;
            if (outcome == Outcome::Skipped)
                result = Outcome::Skipped;
        }
        return result;
    }

    Outcome fail(const std::string& path, int error) {
        return ReportFailure(mObserver, {path, {}, error});
    }

    Observer& mObserver;
    RemovalOptions mOptions;
};

// Goes on past every failure, so that as much as possible is removed.
class SilentObserver final : public Observer {
  public:
    void willProcessPath(const std::string&) override {}
    bool shouldProceedAfterError(const Failure&) override { return true; }
};

} // namespace

Outcome RemoveTree(Observer& observer, int folderFd, const std::string& name,
                   const std::string& path, RemovalOptions options) {
    return TreeRemover(observer, options).remove(folderFd, name, path);
}

void DiscardTree(int folderFd, const std::string& name) {
    // Folders to discard may be read-only already.
    SilentObserver silent;
    (void)RemoveTree(silent, folderFd, name, name, {.makeFoldersWritable = true});
}

} // namespace FileOperations
