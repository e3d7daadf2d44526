#include "FileTreeTestSupport.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sched.h>
#include <sstream>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

std::string ReadAll(int fd) {
    std::string contents;
    char buffer[65536];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0)
        contents.append(buffer, size_t(got));
    return contents;
}

std::string Xattrs(const std::string& path) {
    char names[4096];
    ssize_t length = llistxattr(path.c_str(), names, sizeof names);
    std::vector<std::string> pairs;
    for (ssize_t at = 0; at < length;) {
        std::string name = names + at;
        at += ssize_t(name.size()) + 1;
        char value[4096];
        ssize_t size = lgetxattr(path.c_str(), name.c_str(), value, sizeof value);
        pairs.push_back(name + "=" + std::string(value, size_t(std::max<ssize_t>(size, 0))));
    }
    std::sort(pairs.begin(), pairs.end());
    std::string joined;
    for (auto& pair : pairs)
        joined += pair + ";";
    return joined;
}

void Describe(const std::string& root, const std::string& relative, TreeDescription& out) {
    std::string path = relative.empty() ? root : root + "/" + relative;
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
        throw std::runtime_error("lstat " + path);
    std::ostringstream line;
    line << std::oct << status.st_mode << std::dec << " " << status.st_uid << ":" << status.st_gid
         << " a" << status.st_atim.tv_sec << "." << status.st_atim.tv_nsec << " m"
         << status.st_mtim.tv_sec << "." << status.st_mtim.tv_nsec << " x" << Xattrs(path);
    if (S_ISREG(status.st_mode)) {
        int fd = open(path.c_str(), O_RDONLY | O_NOATIME | O_CLOEXEC);
        std::string contents = ReadAll(fd);
        line << " data:" << contents.size() << "#" << std::hash<std::string>()(contents);
        close(fd);
    } else if (S_ISLNK(status.st_mode)) {
        char target[4096];
        ssize_t length = readlink(path.c_str(), target, sizeof target);
        line << " ->" << std::string(target, size_t(length));
    } else if (S_ISDIR(status.st_mode)) {
        int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOATIME | O_CLOEXEC);
        DIR* dir = fdopendir(fd);
        std::vector<std::string> names;
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(dir);
        for (auto& name : names)
            Describe(root, relative.empty() ? name : relative + "/" + name, out);
    }
    out[relative.empty() ? "." : relative] = line.str();
}

} // namespace

ScratchFolder::ScratchFolder(const std::string& base) {
    std::string folder = base.empty() ? std::filesystem::temp_directory_path().string() : base;
    std::string pattern = folder + "/filemgr-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp in " + folder);
    mRoot = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // Restore write permission wherever a test took it away, then remove everything.
    for (auto it = std::filesystem::recursive_directory_iterator(mRoot, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            chmod(it->path().c_str(), 0700);
    chmod(mRoot.c_str(), 0700);
    std::filesystem::remove_all(mRoot, ignored);
}

TreeDescription DescribeTree(const std::string& root) {
    TreeDescription out;
    Describe(root, "", out);
    return out;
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
    fchmod(fd, mode);
    close(fd);
}

std::string ReadFile(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<missing>";
    std::string contents = ReadAll(fd);
    close(fd);
    return contents;
}

void SetComment(const std::string& path, const std::string& comment) {
    if (lsetxattr(path.c_str(), "user.xdg.comment", comment.data(), comment.size(), 0) != 0)
        throw std::runtime_error("setxattr " + path);
}

std::string Comment(const std::string& path) {
    char value[4096];
    ssize_t size = lgetxattr(path.c_str(), "user.xdg.comment", value, sizeof value);
    return size < 0 ? std::string() : std::string(value, size_t(size));
}

void SetOldTimes(const std::string& path, long long secondsAgo) {
    struct timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[1]);
    times[0] = times[1];
    times[0].tv_sec += 3600 + secondsAgo;
    times[0].tv_nsec = 123456789;
    times[1].tv_sec -= secondsAgo;
    times[1].tv_nsec = 987654321;
    utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

PrivateVolume::PrivateVolume(const std::string& mountPoint, const std::string& size)
    : mMountPoint(mountPoint) {
    if (unshare(CLONE_NEWNS) != 0)
        return;
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return;
    std::string options = "size=" + size + ",mode=0755";
    mMounted = mount("tondra-test", mountPoint.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

PrivateVolume::~PrivateVolume() {
    if (mMounted)
        umount2(mMountPoint.c_str(), MNT_DETACH);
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
    if (geteuid() == 0) {
        WriteFile(at("foreign"), "someone else's", 0644);
        lchown(at("foreign").c_str(), 1234, 2345);
        lchown(at("link-relative").c_str(), 1234, 2345);
    }
    // Times last, innermost first, so that nothing made afterwards changes them.
    long long age = 1000;
    for (const char* relative :
         {"plain.txt", "._plain.txt", "empty", "tool.sh", "setid", "link-relative", "link-absolute",
          "link-dangling", "fifo", "._orphan", "x", "._x", "._._x", "sub/deep/nested", "sub/deep",
          "sub/._deep", "sub", "readonly/kept", "readonly"})
        SetOldTimes(at(relative), age += 100);
    if (geteuid() == 0)
        SetOldTimes(at("foreign"), 5000);
    chmod(at("readonly").c_str(), 0555);
    SetOldTimes(at("readonly"), 6000);
    SetOldTimes(root, 7000);
}
