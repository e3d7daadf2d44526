#include "TreeCopy.h"

#include "FileDataCopy.h"
#include "FolderListing.h"
#include "ItemAttributes.h"
#include "Support/ScopedFd.h"
#include "TreeRemoval.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace FileOperations {

namespace {

constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// `made`: how `out` was found when it was made, if it was looked at.
int copyFileContents(int in, int out, const struct stat& status, const CopiedPiece& piece,
                     const struct stat* made = nullptr) {
    if (int error = CopyFileData(in, status, out, piece))
        return error;
    return CopyAttributes(in, out, status, made);
}

// Opens the regular file at `from` to copy it, and looks at it as opened; ENOENT when it is no
// longer a regular file.
int openFileToCopy(const Place& from, ScopedFd& in, struct stat& status) {
    // Never blocks, should the entry have turned into a FIFO since it was looked at.
    in.reset(openat(from.folderFd, from.name.c_str(),
                    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!in.isValid())
        return errno;
    if (fstat(in.get(), &status) != 0)
        return errno;
    return S_ISREG(status.st_mode) ? 0 : ENOENT; // the file that was listed is gone
}

// ECANCELED when `piece` stopped it; the partial file is removed then too.
int copyFile(const Place& from, const Place& to, const CopiedPiece& piece) {
    ScopedFd in;
    struct stat status;
    if (int error = openFileToCopy(from, in, status))
        return error;
    ScopedFd out(openat(to.folderFd, to.name.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (!out.isValid())
        return errno;
    int error = copyFileContents(in.get(), out.get(), status, piece);
    if (error)
        (void)unlinkat(to.folderFd, to.name.c_str(), 0);
    return error;
}

std::string procEntryOf(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// Whether /proc/self/fd names this process's descriptors, through which a file without a name
// is given one; a /proc that is missing, or another namespace's, does not.
bool procNamesOwnDescriptors() {
    static const bool names = [] {
        ScopedFd probe(open("/", O_PATH | O_CLOEXEC));
        struct stat viaProc, direct;
        return probe.isValid() && stat(procEntryOf(probe.get()).c_str(), &viaProc) == 0 &&
               fstat(probe.get(), &direct) == 0 && viaProc.st_dev == direct.st_dev &&
               viaProc.st_ino == direct.st_ino;
    }();
    return names;
}

// The same into a file of the folder that has no name yet; nothing when such a file cannot be
// made there, or not named after. Whatever stops the copy, the file goes with its descriptor.
// No one can open a file without a name, so it is made with the permissions the source was
// last seen with; where the umask and the folder leave them, and the owner is already the
// source's, they need not be set again.
std::optional<int> copyFileUnnamed(const Place& from, mode_t permissions, int toFolder,
                                   const CopiedPiece& piece, ScopedFd& out) {
    if (!procNamesOwnDescriptors())
        return std::nullopt;
    out.reset(openat(toFolder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, permissions & 0777));
    if (!out.isValid())
        return std::nullopt;
    struct stat made;
    bool lookedAtMade = fstat(out.get(), &made) == 0;
    ScopedFd in;
    struct stat status;
    int error = openFileToCopy(from, in, status);
    if (!error)
        error =
            copyFileContents(in.get(), out.get(), status, piece, lookedAtMade ? &made : nullptr);
    if (error)
        out.reset();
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

// readlinkat cuts a long target short without an error, so only a length below the buffer size
// proves it whole. With st_size 10 the buffer is 11: a result of 10 is complete, while 11 may be
// cut and leads to a retry with 22. A size of 0, as links in /proc report, starts at PATH_MAX.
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

// The result borrows folderFd, which must stay open while the Place is in use. A folder path of
// "/a" and the name "b" give the path "/a/b".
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

    std::optional<Outcome> copyUnnamed(const Place& from, mode_t permissions, int toFolder,
                                       const std::string& toPath, ScopedFd& copy) {
        std::optional<int> error = copyFileUnnamed(
            from, permissions, toFolder, [this](uint64_t bytes) { return shouldContinue(bytes); },
            copy);
        if (!error)
            return std::nullopt;
        if (mStopped)
            return Outcome::Abandoned;
        if (*error)
            return fail(from, {toFolder, {}, toPath}, *error);
        return Outcome::Done;
    }

  private:
    // Asks the observer, and remembers a stop: it abandons the copy without a failure.
    bool shouldContinue(uint64_t bytes) {
        // Once stopped, the observer isn't asked again.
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
        // Listed before the target is made, so a failure here leaves nothing to discard.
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
            // Asking with 0 bytes lets the observer stop between items, even where no file data is
            // copied.
            Outcome outcome = shouldContinue(0) ? copy(itemFrom, itemTo) : Outcome::Abandoned;
            // A skipped item's sidecar is left out too, but the loop goes on, so the folder can
            // still finish as Done.
            if (outcome == Outcome::Done && item.hasSidecar) {
                std::string sidecar = SidecarName(item.name);
                outcome = copy(inside(in.get(), from, sidecar), inside(out.get(), to, sidecar));
            }
            if (outcome == Outcome::Abandoned) {
                discard(to);
                return outcome;
            }
        }
        // Only now, since making items inside changes the folder's modification time.
        if (int error = CopyAttributes(in.get(), out.get(), status))
            return discardAndFail(from, to, error);
        return Outcome::Done;
    }

    void discard(const Place& to) { DiscardTree(to.folderFd, to.name); }

    // The error is passed by value, so the removal's own system calls can't change what is
    // reported.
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

// The descriptor itself, which the process that opened the file may link (since Linux 6.10;
// before, only with CAP_DAC_READ_SEARCH, and ENOENT without it), else through the file's entry
// in /proc/self/fd, which its owner may link; once that alone worked, it alone is used.
int LinkUnnamed(int fd, int toFolder, const std::string& name) {
    static std::atomic<bool> linksDescriptors = true;
    if (linksDescriptors.load(std::memory_order_relaxed)) {
        if (linkat(fd, "", toFolder, name.c_str(), AT_EMPTY_PATH) == 0)
            return 0;
        if (errno != ENOENT && errno != EPERM)
            return errno;
    }
    if (linkat(AT_FDCWD, procEntryOf(fd).c_str(), toFolder, name.c_str(), AT_SYMLINK_FOLLOW) != 0)
        return errno;
    linksDescriptors.store(false, std::memory_order_relaxed);
    return 0;
}

std::optional<Outcome> CopyFileUnnamed(Observer& observer, const Place& from, mode_t permissions,
                                       int toFolder, const std::string& toPath, ScopedFd& copy) {
    return TreeCopier(observer).copyUnnamed(from, permissions, toFolder, toPath, copy);
}

} // namespace FileOperations
