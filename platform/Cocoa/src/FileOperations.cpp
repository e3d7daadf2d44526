#include "FileOperations.h"

#include "FolderListing.h"
#include "ItemPath.h"
#include "KeptFolders.h"
#include "PartialNames.h"
#include "Support/ScopedFd.h"
#include "TreeCopy.h"
#include "TreeRemoval.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace FileOperations {

namespace {

// 0 when the folder has an entry of that name (a dangling link counts), ENOENT when it has
// none, or the error that kept us from knowing.
int probeEntry(int folderFd, const std::string& name) {
    struct stat status;
    return fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

bool sameObject(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the folder is the object `item` or lies anywhere inside it, following ".." up to the
// root, across mount points (a folder bound elsewhere is still inside itself).
bool folderIsWithin(int folderFd, const struct stat& item) {
    ScopedFd current(openat(folderFd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat here;
    if (!current.isValid() || fstat(current.get(), &here) != 0)
        return false;
    for (;;) {
        if (sameObject(here, item))
            return true;
        ScopedFd parent(openat(current.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat above;
        if (!parent.isValid() || fstat(parent.get(), &above) != 0 || sameObject(above, here))
            return false;
        current = std::move(parent);
        here = above;
    }
}

// Renames without replacing; where the file system cannot promise that (EINVAL from the flag),
// falls back to checking first, which leaves a short window for a racing writer.
int renameNoReplace(int fromFolder, const std::string& fromName, int toFolder,
                    const std::string& toName) {
    if (renameat2(fromFolder, fromName.c_str(), toFolder, toName.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)
        return errno;
    int probe = probeEntry(toFolder, toName);
    if (probe != ENOENT)
        return probe == 0 ? EEXIST : probe;
    return renameat(fromFolder, fromName.c_str(), toFolder, toName.c_str()) == 0 ? 0 : errno;
}

// A copy before it takes its name: a regular file without a name, or an item under a partial
// name beside the destination.
struct BuiltCopy {
    ScopedFd unnamed;
    std::string partialName;

    // Takes the name, never replacing anything.
    int place(int folder, const std::string& name) const {
        if (unnamed.isValid())
            return LinkUnnamed(unnamed.get(), folder, name);
        return renameNoReplace(folder, partialName, folder, name);
    }
    // Gives the name up again, as it was before place().
    void unplace(int folder, const std::string& name) const {
        if (unnamed.isValid())
            (void)unlinkat(folder, name.c_str(), 0);
        else
            (void)renameNoReplace(folder, name, folder, partialName);
    }
    // Removes what was built.
    void discard(int folder) const {
        if (!unnamed.isValid())
            DiscardTree(folder, partialName);
    }
};

// One operation's view of its two ends: each path split, its folder open (kept for the batch,
// or owned by the end).
struct End {
    std::string path;
    ItemPath item;
    int folder = -1;
    ScopedFd ownedFolder;
};

class Operation {
  public:
    Operation(Observer& observer, KeptFolders* kept) : mObserver(observer), mKept(kept) {}

    bool fail(const std::string& path, const std::string& toPath, int error) {
        (void)ReportFailure(mObserver, {path, toPath, error});
        return false;
    }

    // Splits the path and opens its folder; reports and answers false when it can't.
    bool open(End& end, const std::string& path, const std::string& toPath) {
        end.path = path;
        auto item = SplitItemPath(path);
        if (!item)
            return fail(path, toPath, EINVAL);
        end.item = *item;
        if (mKept) {
            end.folder = mKept->folderAt(end.item.folder);
        } else {
            end.ownedFolder.reset(OpenFolder(end.item.folder));
            end.folder = end.ownedFolder.get();
        }
        if (end.folder < 0)
            return fail(path, toPath, errno);
        return true;
    }

    // Checks the ends of a copy or a move: the source is there, and for a folder the
    // destination is not. Whatever the item, its name is taken without replacing anything (a
    // file's link or a rename fails with EEXIST); only a folder's tree would be built in vain.
    bool openEnds(End& from, End& to, struct stat& status) {
        if (!open(from, from.path, to.path) || !open(to, to.path, from.path))
            return false;
        if (fstatat(from.folder, from.item.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return fail(from.path, to.path, errno);
        if (!S_ISDIR(status.st_mode))
            return true;
        int probe = probeEntry(to.folder, to.item.name);
        if (probe != ENOENT)
            return fail(from.path, to.path, probe == 0 ? EEXIST : probe);
        return true;
    }

    // The copy of `from` is built without a name when it is a regular file and the file
    // system allows, else under a hidden name beside the destination, as its sidecar is; then
    // each takes its name (a rename in one folder: a read-only folder moves too), the item
    // without replacing anything, its sidecar after it. With `durable`, the copy is on disk
    // before it takes its name, and the names before this answers. `status` is what openEnds
    // found at `from`.
    bool copyIntoPlace(const End& from, const End& to, const struct stat& status, bool durable) {
        int toFolder = to.folder;
        BuiltCopy item;
        Place source{from.folder, from.item.name, from.path};
        std::optional<Outcome> unnamed = S_ISREG(status.st_mode)
                                             ? CopyFileUnnamed(mObserver, source, status.st_mode,
                                                               toFolder, to.path, item.unnamed)
                                             : std::nullopt;
        if (unnamed && *unnamed != Outcome::Done)
            return false;
        if (!unnamed) {
            item.partialName = UnusedPartialName(toFolder);
            if (CopyTree(mObserver, source, {toFolder, item.partialName, to.path}, status) !=
                Outcome::Done)
                return false;
        }
        std::optional<std::string> partialSidecar;
        std::string fromSidecar = SidecarName(from.item.name);
        if (probeEntry(from.folder, fromSidecar) == 0) {
            std::string name = UnusedPartialName(toFolder);
            Outcome outcome =
                CopyTree(mObserver, {from.folder, fromSidecar, from.item.sidecarPath()},
                         {toFolder, name, to.item.sidecarPath()});
            if (outcome == Outcome::Abandoned) {
                item.discard(toFolder);
                return false;
            }
            if (outcome == Outcome::Done)
                partialSidecar = name;
        }
        if (!place(from, to, item, partialSidecar, durable)) {
            item.discard(toFolder);
            if (partialSidecar)
                DiscardTree(toFolder, *partialSidecar);
            return false;
        }
        return true;
    }

    // Gives the item that has just taken its new name its sidecar, `sidecar` in `folderFd`
    // (none: the item has none). A sidecar file already there belonged to no item (the item's
    // name was free), so it is replaced, or removed: an item never shows another's Finder
    // information.
    bool placeSidecar(int folderFd, const std::optional<std::string>& sidecar, const End& to) {
        std::string placed = SidecarName(to.item.name);
        if (sidecar)
            return renameat(folderFd, sidecar->c_str(), to.folder, placed.c_str()) == 0;
        struct stat status;
        if (fstatat(to.folder, placed.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode))
            return true;
        return unlinkat(to.folder, placed.c_str(), 0) == 0 || errno == ENOENT;
    }

    // Removes the item, then its sidecar.
    bool removeItem(const End& from, RemovalOptions options) {
        if (RemoveTree(mObserver, from.folder, from.item.name, from.path, options) != Outcome::Done)
            return false;
        std::string sidecar = SidecarName(from.item.name);
        // An item whose name is within two bytes of the longest one has no sidecar: the
        // sidecar's name would be too long to exist.
        int probe = probeEntry(from.folder, sidecar);
        if (probe == ENOENT || probe == ENAMETOOLONG)
            return true;
        options.announce = false;
        return RemoveTree(mObserver, from.folder, sidecar, from.item.sidecarPath(), options) ==
               Outcome::Done;
    }

  private:
    bool place(const End& from, const End& to, const BuiltCopy& item,
               const std::optional<std::string>& partialSidecar, bool durable) {
        int toFolder = to.folder;
        // One flush of the destination volume makes every file and folder of the copy durable,
        // a file without a name included, far cheaper than flushing each file of a large tree.
        if (durable && syncfs(toFolder) != 0)
            return fail(from.path, to.path, errno);
        if (int error = item.place(toFolder, to.item.name))
            return fail(from.path, to.path, error);
        if (!placeSidecar(toFolder, partialSidecar, to)) {
            int error = errno;
            item.unplace(toFolder, to.item.name);
            return fail(from.item.sidecarPath(), to.item.sidecarPath(), error);
        }
        if (durable && fsync(toFolder) != 0)
            return fail(from.path, to.path, errno);
        return true;
    }

    Observer& mObserver;
    KeptFolders* mKept;
};

} // namespace

bool CopyItem(Observer& observer, const std::string& source, const std::string& destination,
              KeptFolders* kept) {
    observer.willProcessPath(source);
    Operation operation(observer, kept);
    End from, to;
    from.path = source;
    to.path = destination;
    struct stat status;
    if (!operation.openEnds(from, to, status))
        return false;
    if (S_ISDIR(status.st_mode) && folderIsWithin(to.folder, status))
        return operation.fail(source, destination, EINVAL);
    return operation.copyIntoPlace(from, to, status, false);
}

bool MoveItem(Observer& observer, const std::string& source, const std::string& destination,
              KeptFolders* kept) {
    observer.willProcessPath(source);
    Operation operation(observer, kept);
    End from, to;
    from.path = source;
    to.path = destination;
    struct stat status;
    if (!operation.openEnds(from, to, status))
        return false;
    int error = renameNoReplace(from.folder, from.item.name, to.folder, to.item.name);
    if (error == 0) {
        std::string sidecar = SidecarName(from.item.name);
        bool hasSidecar = probeEntry(from.folder, sidecar) == 0;
        if (operation.placeSidecar(from.folder, hasSidecar ? std::optional(sidecar) : std::nullopt,
                                   to))
            return true;
        error = errno;
        (void)renameNoReplace(to.folder, to.item.name, from.folder, from.item.name);
        return operation.fail(from.item.sidecarPath(), to.item.sidecarPath(), error);
    }
    if (error != EXDEV)
        return operation.fail(source, destination, error);
    if (S_ISDIR(status.st_mode) && folderIsWithin(to.folder, status))
        return operation.fail(source, destination, EINVAL);
    // Across volumes the source goes only once its complete copy is in place and on disk; what
    // the move takes away it may make writable first, as its copy keeps the permissions.
    return operation.copyIntoPlace(from, to, status, true) &&
           operation.removeItem(from, {.makeFoldersWritable = true});
}

bool RemoveItem(Observer& observer, const std::string& path, KeptFolders* kept) {
    observer.willProcessPath(path);
    Operation operation(observer, kept);
    End item;
    if (!operation.open(item, path, {}))
        return false;
    return operation.removeItem(item, {.announce = true});
}

} // namespace FileOperations
