#include "TreeCopy.h"

#include "FileDataCopy.h"
#include "FolderListing.h"
#include "ItemAttributes.h"
#include "ScopedFd.h"
#include "TreeRemoval.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace FileOperations {

namespace {

constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

int copyFileContents(int in, int out, const struct stat& status, const CopiedPiece& piece) {
    if (int error = CopyFileData(in, out, piece))
        return error;
    return CopyAttributes(in, out, status);
}

// ECANCELED when `piece` stopped it; the partial file is removed then too.
int copyFile(const Place& from, const Place& to, const CopiedPiece& piece) {
    // Never blocks, should the entry have turned into a FIFO since it was looked at.
    ScopedFd in(openat(from.folderFd, from.name.c_str(),
                       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!in.isValid())
        return errno;
    struct stat status;
    if (fstat(in.get(), &status) != 0)
        return errno;
    if (!S_ISREG(status.st_mode))
        return ENOENT; // the file that was listed is gone
    ScopedFd out(openat(to.folderFd, to.name.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (!out.isValid())
        return errno;
    int error = copyFileContents(in.get(), out.get(), status, piece);
    if (error)
        (void)unlinkat(to.folderFd, to.name.c_str(), 0);
    return error;
}

// Gives the item just made at `to` the attributes of `from`; removes it again when that fails.
int attributesOrUndo(const Place& from, const Place& to, const struct stat& status) {
    int error = CopyAttributesOfNamedItem(from.folderFd, from.name.c_str(), to.folderFd,
                                          to.name.c_str(), status);
    if (error)
        (void)unlinkat(to.folderFd, to.name.c_str(), 0);
    return error;
}

int readLinkTarget(const Place& from, const struct stat& status, std::string& target) {
    size_t size = status.st_size > 0 ? size_t(status.st_size) + 1 : PATH_MAX;
    for (;;) {
        target.resize(size);
        ssize_t length = readlinkat(from.folderFd, from.name.c_str(), target.data(), size);
        if (length < 0)
            return errno;
        if (size_t(length) < size) {
            target.resize(size_t(length));
            return 0;
        }
        size *= 2; // the link was replaced by a longer one meanwhile
    }
}

int copyLink(const Place& from, const Place& to, const struct stat& status) {
    std::string target;
    if (int error = readLinkTarget(from, status, target))
        return error;
    if (symlinkat(target.c_str(), to.folderFd, to.name.c_str()) != 0)
        return errno;
    return attributesOrUndo(from, to, status);
}

// FIFOs, sockets and devices are made anew, never opened: opening a FIFO would wait for a
// writer.
int copySpecial(const Place& from, const Place& to, const struct stat& status) {
    if (mknodat(to.folderFd, to.name.c_str(), (status.st_mode & S_IFMT) | S_IRUSR | S_IWUSR,
                status.st_rdev) != 0)
        return errno;
    return attributesOrUndo(from, to, status);
}

Place inside(int folderFd, const Place& folder, const std::string& name) {
    return {folderFd, name, folder.path + "/" + name};
}

class TreeCopier {
  public:
    explicit TreeCopier(Observer& observer) : mObserver(observer) {}

    Outcome copy(const Place& from, const Place& to) {
        struct stat status;
        if (fstatat(from.folderFd, from.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return fail(from, to, errno);
        return copy(from, to, status);
    }

    Outcome copy(const Place& from, const Place& to, const struct stat& status) {
        int error = 0;
        switch (status.st_mode & S_IFMT) {
        case S_IFDIR:
            return copyFolder(from, to);
        case S_IFREG:
            error = copyFile(from, to, [this](uint64_t bytes) { return shouldContinue(bytes); });
            break;
        case S_IFLNK:
            error = copyLink(from, to, status);
            break;
        default:
            error = copySpecial(from, to, status);
            break;
        }
        if (mStopped)
            return Outcome::Abandoned;
        if (error)
            return fail(from, to, error);
        return Outcome::Done;
    }

  private:
    // Asks the observer, and remembers a stop: it abandons the copy without a failure.
    bool shouldContinue(uint64_t bytes) {
        mStopped = mStopped || !mObserver.shouldContinueAfterCopying(bytes);
        return !mStopped;
    }

    Outcome copyFolder(const Place& from, const Place& to) {
        ScopedFd in(openat(from.folderFd, from.name.c_str(), kOpenFolder));
        if (!in.isValid())
            return fail(from, to, errno);
        struct stat status;
        if (fstat(in.get(), &status) != 0)
            return fail(from, to, errno);
        std::vector<ListedItem> items;
        if (int error = ListFolder(in.get(), items))
            return fail(from, to, error);
        // Ours alone until it is complete; its own permissions come last.
        if (mkdirat(to.folderFd, to.name.c_str(), S_IRWXU) != 0)
            return fail(from, to, errno);
        ScopedFd out(openat(to.folderFd, to.name.c_str(), kOpenFolder));
        if (!out.isValid())
            return discardAndFail(from, to, errno);
        for (const auto& item : items) {
            Place itemFrom = inside(in.get(), from, item.name);
            Place itemTo = inside(out.get(), to, item.name);
            mObserver.willProcessPath(itemFrom.path);
            Outcome outcome = shouldContinue(0) ? copy(itemFrom, itemTo) : Outcome::Abandoned;
            if (outcome == Outcome::Done && item.hasSidecar) {
                std::string sidecar = SidecarName(item.name);
                outcome = copy(inside(in.get(), from, sidecar), inside(out.get(), to, sidecar));
            }
            if (outcome == Outcome::Abandoned) {
                discard(to);
                return outcome;
            }
        }
        if (int error = CopyAttributes(in.get(), out.get(), status))
            return discardAndFail(from, to, error);
        return Outcome::Done;
    }

    void discard(const Place& to) { DiscardTree(to.folderFd, to.name); }

    Outcome discardAndFail(const Place& from, const Place& to, int error) {
        discard(to);
        return fail(from, to, error);
    }

    Outcome fail(const Place& from, const Place& to, int error) {
        return ReportFailure(mObserver, {from.path, to.path, error});
    }

    Observer& mObserver;
    bool mStopped = false;
};

} // namespace

Outcome CopyTree(Observer& observer, const Place& from, const Place& to) {
    return TreeCopier(observer).copy(from, to);
}

Outcome CopyTree(Observer& observer, const Place& from, const Place& to,
                 const struct stat& status) {
    return TreeCopier(observer).copy(from, to, status);
}

} // namespace FileOperations
