/*
 * Builds scratch trees for the file operation tests and reads them back. ScratchFolder owns a
 * uniquely named folder for as long as it lives, and MakeSampleTree fills a folder using the
 * smaller helpers. Helpers that write files or comments throw when they fail, so a test does not
 * go on with half a setup, while those that read answer a stand-by value such as 0, an empty
 * string or "<missing>".
 */
#include "FileTreeTestSupport.h"
#include "FileContents.h"
#include "ReadToEnd.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/xattr.h>
#include <unistd.h>

ScratchFolder::ScratchFolder(const std::string& base) {
    std::string folder = base.empty() ? std::filesystem::temp_directory_path().string() : base;
    // mkdtemp overwrites the six X characters in place, so the pattern must be writable and
    // afterwards holds the real name.
    std::string pattern = folder + "/filemgr-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp in " + folder);
    mRoot = pattern;
}

ScratchFolder::~ScratchFolder() {
    // Errors go into this variable because a destructor must not throw. Each folder gets its
    // permissions back before the iterator steps into it, and links are passed over because chmod
    // would change what they point to.
    std::error_code ignored;
    // Restore write permission wherever a test took it away, then remove everything.
    for (auto it = std::filesystem::recursive_directory_iterator(mRoot, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            chmod(it->path().c_str(), 0700);
    // The iterator visits only what is inside the root, so the root is handled separately.
    chmod(mRoot.c_str(), 0700);
    std::filesystem::remove_all(mRoot, ignored);
}

bool EntryExists(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

std::vector<std::string> FolderEntries(const std::string& path) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (auto& entry : std::filesystem::directory_iterator(path, ignored))
        names.push_back(entry.path().filename().string());
    // The system lists entries in no fixed order, while the tests compare exact sequences; sorted
    // by bytes, "._moved" comes before "moved".
    std::sort(names.begin(), names.end());
    return names;
}

ino_t InodeOf(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

void WriteFile(const std::string& path, const std::string& contents, mode_t mode) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        throw std::runtime_error("create " + path);
    if (write(fd, contents.data(), contents.size()) != ssize_t(contents.size()))
        throw std::runtime_error("write " + path);
    // The mode given to open is reduced by the umask and ignored for an existing file. Setting it
    // after the write also matters for modes such as 06755, since writing can clear the set-ID
    // bits.
    fchmod(fd, mode);
    close(fd);
}

std::string ReadFile(const std::string& path) {
    return readFileContents(path).value_or("<missing>");
}

void SetComment(const std::string& path, const std::string& comment) {
    if (lsetxattr(path.c_str(), "user.xdg.comment", comment.data(), comment.size(), 0) != 0)
        throw std::runtime_error("setxattr " + path);
}

std::string Comment(const std::string& path) {
    char value[4096];
    // A missing comment and one longer than the 4096-byte buffer both make this call fail and read
    // as empty.
    ssize_t size = lgetxattr(path.c_str(), "user.xdg.comment", value, sizeof value);
    return size < 0 ? std::string() : std::string(value, size_t(size));
}

void MakeSampleTree(const std::string& root) {
    mkdir(root.c_str(), 0750);
    auto at = [&](const std::string& relative) { return root + "/" + relative; };
    WriteFile(at("plain.txt"), "plain contents\n", 0640);
    SetComment(at("plain.txt"), "a Finder comment");
    WriteFile(at("._plain.txt"), "sidecar of plain.txt");
    WriteFile(at("empty"), "", 0600);
    WriteFile(at("tool.sh"), "#!/bin/sh\necho hi\n", 0755);
    WriteFile(at("setid"), "set-ID program", 06755);
    symlink("plain.txt", at("link-relative").c_str());
    symlink("/nonexistent/absolute", at("link-absolute").c_str());
    symlink("missing", at("link-dangling").c_str());
    mkfifo(at("fifo").c_str(), 0620);
    WriteFile(at("._orphan"), "a sidecar without its item");
    WriteFile(at("x"), "x");
    WriteFile(at("._x"), "sidecar of x");
    WriteFile(at("._._x"), "an item of its own");
    mkdir(at("sub").c_str(), 0755);
    SetComment(at("sub"), "folder comment");
    mkdir(at("sub/deep").c_str(), 0700);
    WriteFile(at("sub/deep/nested"), std::string(300000, 'n'));
    WriteFile(at("sub/._deep"), "sidecar of a folder");
    mkdir(at("readonly").c_str(), 0755);
    WriteFile(at("readonly/kept"), "kept", 0444);
    // Only the superuser may give files away, so for other users the tree has no "foreign" item.
    if (geteuid() == 0) {
        WriteFile(at("foreign"), "someone else's", 0644);
        lchown(at("foreign").c_str(), 1234, 2345);
        lchown(at("link-relative").c_str(), 1234, 2345);
    }
    // Times last, innermost first, so that nothing made afterwards changes them.
    long long age = 1000;
    // The age grows before each use: "plain.txt" gets 1100, "._plain.txt" 1200, and so on up to
    // 2900 for "readonly", which is set again below.
    for (const char* relative :
         {"plain.txt", "._plain.txt", "empty", "tool.sh", "setid", "link-relative", "link-absolute",
          "link-dangling", "fifo", "._orphan", "x", "._x", "._._x", "sub/deep/nested", "sub/deep",
          "sub/._deep", "sub", "readonly/kept", "readonly"})
        SetOldTimes(at(relative), age += 100);
    if (geteuid() == 0)
        SetOldTimes(at("foreign"), 5000);
    // Write permission goes only after "kept" exists, since an ordinary user could not create it
    // afterwards.
    chmod(at("readonly").c_str(), 0555);
    SetOldTimes(at("readonly"), 6000);
    SetOldTimes(root, 7000);
}
