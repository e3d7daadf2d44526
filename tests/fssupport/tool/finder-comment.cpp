// A second process for the comment tests: reads or sets an item's Finder comment through the
// Finder, as the agent does.
//
//   finder-comment get PATH        prints the comment; the status on standard error
//   finder-comment set PATH TEXT   the send's status on standard error
#include "fssupport/FinderComment.h"

#include "CoreFoundation/CFCppSupport.h"
#include "CoreFoundation/CFURL.h"

#include <cstdio>
#include <string>

namespace {

bool referenceTo(const char* path, FSRef* item) {
    CFRef<CFStringRef> text(CFStringCreateWithStdString(path));
    CFRef<CFURLRef> url(
        CFURLCreateWithFileSystemPath(nullptr, text.get(), kCFURLPOSIXPathStyle, false));
    *item = {};
    return url && CFURLGetFSRef(url.get(), item);
}

} // namespace

int main(int argc, char** argv) {
    std::string command = argc > 1 ? argv[1] : "";
    FSRef item;
    if (!((command == "get" && argc == 3) || (command == "set" && argc == 4)) ||
        !referenceTo(argv[2], &item)) {
        std::fputs("usage: finder-comment get PATH | set PATH TEXT (PATH must exist)\n", stderr);
        return 2;
    }
    OSErr status;
    if (command == "get") {
        CFStringRef comment = nullptr;
        status = RVCopyFinderComment(&item, &comment);
        if (comment) {
            std::fputs(CFStringCopyStdString(comment).c_str(), stdout);
            CFRelease(comment);
        }
    } else {
        CFRef<CFStringRef> comment(CFStringCreateWithStdString(argv[3]));
        status = RVSetFinderComment(&item, comment.get());
    }
    std::fprintf(stderr, "status %d\n", status);
    return status == noErr ? 0 : 1;
}
