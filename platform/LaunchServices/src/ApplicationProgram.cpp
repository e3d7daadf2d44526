/*
 * Turns the facts and flags of an application into the path of the file to execute. A package is
 * resolved through its Info.plist, anything else stands for itself, and both paths must pass the
 * same test before noErr is answered.
 */
#include "ApplicationProgram.h"

#include "BundleInfo.h"

#include "CarbonCore/MacErrors.h"
#include "CoreFoundation/CFBundle.h"
#include "CoreFoundation/CFCppSupport.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The executable's name is taken from a file anyone may have written: it must stay a plain
// name inside Contents/MacOS.
bool isPlainFileName(const std::string& name) {
    // Without a slash the name cannot climb out: "../../bin/sh" is refused, "Foo" is kept.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

bool isRunnableFile(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

} // namespace

OSStatus FindApplicationProgram(const ItemFacts& application, LSItemInfoFlags flags,
                                std::string& program) {
    if (flags & kLSItemInfoIsPackage) {
        CFRef<CFDictionaryRef> info(CFBundleCopyInfoDictionaryForPath(application.path));
        std::optional<std::string> name =
            CFDictionaryGetStdString(info.get(), kCFBundleExecutableKey);
        if (!name || !isPlainFileName(*name))
            return kLSNoExecutableErr;
        program = application.path + "/Contents/MacOS/" + *name;
    } else {
        program = application.path;
    }
    // The path is already stored when this test fails, so program is meaningful only with noErr.
    return isRunnableFile(program) ? noErr : kLSNoExecutableErr;
}
