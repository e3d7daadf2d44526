/*
 * Finds, reads and rewrites the "._name" file that stands beside an item in its folder. Reading
 * splits the item's path, checks the file's kind and size, and hands its bytes to Parse. Both
 * kinds of write go through rewrite, which takes the folder lock before it asks its callback for
 * the new content, then removes the file or puts a complete new one in its place. Readers take no
 * lock and depend on the rename to show them a whole file.
 */
#include "SidecarFile.h"
#include "CarbonCore/ErrnoStatus.h"

#include "CarbonCore/MacErrors.h"
#include "Support/ScopedFd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AppleDouble {

namespace {

// A resource fork's data offsets are 24-bit and its map is small; nothing valid comes near this.
constexpr off_t kMaxSidecarSize = 64 * 1024 * 1024;

struct SplitPath {
    std::string folder;
    std::string name;
};

// Trailing slashes go first, so "/a/b//" gives folder "/a" and name "b", while a bare "b" gives
// folder ".". The path "/" keeps its only slash, ends with an empty name and is refused. `out` is
// untouched when the answer is false.
bool split(std::string_view path, SplitPath& out) {
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return false;
    if (slash == std::string_view::npos)
        out.folder = ".";
    else
        out.folder = slash == 0 ? "/" : std::string(path.substr(0, slash));
    out.name = name;
    return true;
}

// The root folder already ends in a slash, so it gets none added: "/" and "b" give "/b", not
// "//b".
std::string join(const std::string& folder, std::string_view name) {
    return folder == "/" ? "/" + std::string(name) : folder + "/" + std::string(name);
}

// Holds an exclusive lock on a folder for the life of the object. A folder that can't be opened
// is simply not locked: the update still replaces the sidecar atomically.
class FolderLock {
  public:
    explicit FolderLock(const std::string& folder)
        : mFolder(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (mFolder.isValid()) {
            // A signal can interrupt the wait for another holder, so EINTR waits again; another
            // error ends the loop without the lock.
            while (flock(mFolder.get(), LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }

  private:
    ScopedFd mFolder;
};

// The caller sizes `bytes` to the length it expects. One read may deliver less, so the loop
// continues at `done`; if the file ends early, the vector shrinks to what arrived, for example
// from 100 bytes to 60.
OSErr readAll(int fd, std::vector<UInt8>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return StatusFromErrno(errno);
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return noErr;
}

// A write may accept only part of the data, so each turn continues after the bytes already taken.
OSErr writeAll(int fd, const std::vector<UInt8>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return StatusFromErrno(errno);
        done += static_cast<std::size_t>(n);
    }
    return noErr;
}

OSErr readSidecarFile(const std::string& sidecarPath, Sidecar& out) {
    // Non-blocking, so that a FIFO placed where a sidecar belongs can't hang the reader.
    ScopedFd file(open(sidecarPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.isValid()) {
        // Having no sidecar is the normal state of an item, so a missing file counts as an empty
        // sidecar and not as an error.
        if (errno == ENOENT) {
            out = Sidecar{};
            return noErr;
        }
        return StatusFromErrno(errno);
    }
    struct stat info {};
    if (fstat(file.get(), &info) != 0)
        return StatusFromErrno(errno);
    // The check uses the open descriptor, so it concerns the same file that is read below, and it
    // comes before a buffer of that size is allocated.
    if (!S_ISREG(info.st_mode) || info.st_size > kMaxSidecarSize)
        return ioErr;
    std::vector<UInt8> bytes(static_cast<std::size_t>(info.st_size));
    if (OSErr status = readAll(file.get(), bytes); status != noErr)
        return status;
    return Parse(bytes, out);
}

// Makes the rename itself durable; a folder that can't be opened is left to the kernel.
void syncFolder(const std::string& folder) {
    ScopedFd handle(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle.isValid())
        fsync(handle.get());
}

// The order matters: content, mode and fsync are finished before the rename, so the sidecar's name
// never points at data still being written. Each step runs only if those before it succeeded, and
// a failure removes the temporary file and leaves the old sidecar in place.
OSErr replaceAtomically(const SplitPath& item, const std::string& sidecarPath,
                        const std::vector<UInt8>& bytes, mode_t mode) {
    // mkostemp replaces the X's in this string, so it afterwards holds the real name that rename
    // and unlink need. It lies in the item's own folder because a rename can't cross file systems.
    std::string temporary = join(item.folder, ".tondra-sidecar-XXXXXX");
    ScopedFd file(mkostemp(temporary.data(), O_CLOEXEC));
    if (!file.isValid())
        return StatusFromErrno(errno);
    OSErr status = writeAll(file.get(), bytes);
    // mkostemp creates the file for its owner alone; fchmod then sets exactly `mode`, whatever the
    // umask is.
    if (status == noErr && fchmod(file.get(), mode) != 0)
        status = StatusFromErrno(errno);
    if (status == noErr && fsync(file.get()) != 0)
        status = StatusFromErrno(errno);
    if (status == noErr && rename(temporary.c_str(), sidecarPath.c_str()) != 0)
        status = StatusFromErrno(errno);
    if (status != noErr) {
        unlink(temporary.c_str());
        return status;
    }
    syncFolder(item.folder);
    return noErr;
}

// A sidecar that is already absent is the wanted result, so ENOENT counts as success.
OSErr removeSidecarFile(const std::string& sidecarPath) {
    if (unlink(sidecarPath.c_str()) != 0 && errno != ENOENT)
        return StatusFromErrno(errno);
    return noErr;
}

// Under the folder's lock, lets `produce` make the item's new sidecar, then writes or removes it.
OSErr rewrite(const std::string& itemPath,
              const std::function<OSErr(const std::string& sidecarPath, Sidecar&)>& produce) {
    SplitPath parts;
    if (!split(itemPath, parts))
        return paramErr;
    struct stat item {};
    // A missing item ends the update here, before the lock is taken or `produce` is called. lstat
    // looks at a symbolic link itself and not at its target.
    if (lstat(itemPath.c_str(), &item) != 0)
        return StatusFromErrno(errno);
    std::string sidecarPath = join(parts.folder, "._" + parts.name);

    // Must come before `produce`: two writers that read the same old sidecar first would each
    // write it back without the other's change. It is held until this function returns, past the
    // rename or removal.
    FolderLock lock(parts.folder);
    Sidecar sidecar;
    if (OSErr status = produce(sidecarPath, sidecar); status != noErr)
        return status;
    if (sidecar.isEmpty())
        return removeSidecarFile(sidecarPath);
    // The sidecar is as readable and writable as the item it describes, and never executable.
    mode_t mode = item.st_mode & 0666;
    // For an item of mode 0755 the sidecar gets 0755 & 0666, which is 0644.
    return replaceAtomically(parts, sidecarPath, Serialize(sidecar), mode);
}

} // namespace

std::string SidecarPathFor(std::string_view itemPath) {
    SplitPath parts;
    if (!split(itemPath, parts))
        return {};
    return join(parts.folder, "._" + parts.name);
}

OSErr ReadSidecar(const std::string& itemPath, Sidecar& out) {
    std::string sidecarPath = SidecarPathFor(itemPath);
    // A path that can have no sidecar reads as an empty one, whereas the writing functions answer
    // paramErr for it.
    if (sidecarPath.empty()) {
        out = Sidecar{};
        return noErr;
    }
    return readSidecarFile(sidecarPath, out);
}

OSErr UpdateSidecar(const std::string& itemPath, const std::function<void(Sidecar&)>& change) {
    return rewrite(itemPath, [&](const std::string& sidecarPath, Sidecar& sidecar) {
        // Returning the failed status here keeps `change` from being called and stops rewrite
        // before it writes, so the file on disk stays as it was.
        if (OSErr status = readSidecarFile(sidecarPath, sidecar); status != noErr)
            return status;
        change(sidecar);
        return noErr;
    });
}

// The old sidecar is never read, so a malformed one can't stop the replacement. An empty
// replacement removes the file.
OSErr ReplaceSidecar(const std::string& itemPath, const Sidecar& replacement) {
    return rewrite(itemPath, [&](const std::string&, Sidecar& sidecar) {
        sidecar = replacement;
        return noErr;
    });
}

} // namespace AppleDouble
