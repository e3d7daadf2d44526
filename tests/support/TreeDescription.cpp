/*
 * Walks a tree recursively and writes one line of text per entry into a single map passed down the
 * recursion, so two trees can be compared as two maps. Each entry's metadata is read with lstat
 * before its contents, link target or children, and a failed lstat throws, ending the whole walk.
 * Setting times is separate, and works on one path without descending.
 */
#include "TreeDescription.h"
#include "ReadToEnd.h"

#include <algorithm>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

std::string xattrs(const std::string& path) {
    char names[4096];
    ssize_t length = llistxattr(path.c_str(), names, sizeof names);
    std::vector<std::string> pairs;
    // The list holds names end to end, each closed by a NUL, so "user.a" moves the offset by 7. A
    // failed call gives -1 and the loop never runs.
    for (ssize_t at = 0; at < length;) {
        std::string name = names + at;
        at += ssize_t(name.size()) + 1;
        char value[4096];
        ssize_t size = lgetxattr(path.c_str(), name.c_str(), value, sizeof value);
        pairs.push_back(name + "=" + std::string(value, size_t(std::max<ssize_t>(size, 0))));
    }
    // The listing order is not guaranteed, so sorting gives equal attribute sets equal text.
    std::sort(pairs.begin(), pairs.end());
    std::string joined;
    for (auto& pair : pairs)
        joined += pair + ";";
    return joined;
}

void describe(const std::string& root, const std::string& relative, TreeDescription& out) {
    std::string path = relative.empty() ? root : root + "/" + relative;
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
        throw std::runtime_error("lstat " + path);
    std::ostringstream line;
    line << std::oct << status.st_mode << std::dec << " " << status.st_uid << ":" << status.st_gid
         << " a" << status.st_atim.tv_sec << "." << status.st_atim.tv_nsec << " m"
         << status.st_mtim.tv_sec << "." << status.st_mtim.tv_nsec << " x" << xattrs(path);
    if (S_ISREG(status.st_mode)) {
        // Without O_NOATIME this read could move the access time, and a later description of the
        // same file would differ.
        int fd = open(path.c_str(), O_RDONLY | O_NOATIME | O_CLOEXEC);
        std::string contents = ReadToEnd(fd);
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
            describe(root, relative.empty() ? name : relative + "/" + name, out);
    }
    // The root is keyed "." so that trees under different paths still have matching keys.
    out[relative.empty() ? "." : relative] = line.str();
}

} // namespace

TreeDescription DescribeTree(const std::string& root) {
    TreeDescription out;
    describe(root, "", out);
    return out;
}

void SetOldTimes(const std::string& path, long long secondsAgo) {
    struct timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[1]);
    times[0] = times[1];
    // With secondsAgo 100, access lands 3700 seconds ahead and modification 100 behind.
    times[0].tv_sec += 3600 + secondsAgo;
    times[0].tv_nsec = 123456789;
    times[1].tv_sec -= secondsAgo;
    times[1].tv_nsec = 987654321;
    // A symbolic link gets the times itself, not its target.
    utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}
