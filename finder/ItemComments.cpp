#include "ItemComments.h"

#include "CarbonCore/ErrnoStatus.h"
#include "CarbonCore/MacErrors.h"

#include <cerrno>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <vector>

namespace {

// The Finder shows a line or a paragraph, not a document; more than this is refused.
inline constexpr size_t kMaximumCommentBytes = 64 * 1024;

bool isSymbolicLink(const std::string& path) {
    struct stat facts;
    return lstat(path.c_str(), &facts) == 0 && S_ISLNK(facts.st_mode);
}

} // namespace

OSErr readItemComment(const std::string& path, std::string* utf8) {
    // Sized and read in a loop: another process may change the comment in between.
    for (;;) {
        ssize_t size = lgetxattr(path.c_str(), kCommentAttributeName, nullptr, 0);
        if (size < 0 && errno == ENODATA) {
            utf8->clear();
            return noErr;
        }
        if (size < 0)
            return StatusFromErrno(errno);
        if (static_cast<size_t>(size) > kMaximumCommentBytes)
            return ioErr;
        std::vector<char> bytes(static_cast<size_t>(size));
        ssize_t read = lgetxattr(path.c_str(), kCommentAttributeName, bytes.data(), bytes.size());
        if (read < 0 && errno == ERANGE)
            continue;
        if (read < 0 && errno == ENODATA) {
            utf8->clear();
            return noErr;
        }
        if (read < 0)
            return StatusFromErrno(errno);
        utf8->assign(bytes.data(), static_cast<size_t>(read));
        return noErr;
    }
}

OSErr writeItemComment(const std::string& path, const std::string& utf8) {
    if (utf8.size() > kMaximumCommentBytes)
        return paramErr;
    if (utf8.empty()) {
        // A symbolic link cannot hold a comment (the system refuses the attribute on links), so
        // it has none to remove.
        if (lremovexattr(path.c_str(), kCommentAttributeName) == 0 || errno == ENODATA ||
            (errno == EPERM && isSymbolicLink(path)))
            return noErr;
        return StatusFromErrno(errno);
    }
    if (lsetxattr(path.c_str(), kCommentAttributeName, utf8.data(), utf8.size(), 0) != 0)
        return StatusFromErrno(errno);
    return noErr;
}
