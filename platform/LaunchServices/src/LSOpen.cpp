// Launch Services: starting applications from their URLs.
#include "LaunchServices/LSOpen.h"

#include "ApplicationProgram.h"
#include "DetachedLaunch.h"
#include "ItemKind.h"
#include "RunningPrograms.h"

#include "CarbonCore/MacErrors.h"

#include <climits>
#include <cstdlib>

namespace {

// The application's own path: aliases and symbolic links to an application launch it.
OSStatus resolveApplicationPath(CFURLRef url, std::string& path) {
    char requested[PATH_MAX];
    if (!CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(requested),
                                          sizeof requested))
        return paramErr;
    char resolved[PATH_MAX];
    // Links must be resolved before the kind is judged, since a symbolic link never gets the
    // application flag. The target's name then counts: a link "Editor" to "Foo.app" is judged as
    // "Foo.app". Any realpath failure, not only a missing item, is answered as not found.
    if (!realpath(requested, resolved))
        return kLSApplicationNotFoundErr;
    path = resolved;
    return noErr;
}

OSStatus findProgram(CFURLRef appURL, std::string& program) {
    std::string path;
    OSStatus status = resolveApplicationPath(appURL, path);
    if (status != noErr)
        return status;
    ItemFacts facts;
    status = GatherItemFacts(path, nullptr, facts);
    // The item can disappear after realpath has succeeded; it is then reported like one that was
    // never there.
    if (status != noErr)
        return status == fnfErr ? kLSApplicationNotFoundErr : status;
    LSItemInfoFlags flags = BasicItemFlags(facts);
    if (!(flags & kLSItemInfoIsApplication))
        return kLSNotAnApplicationErr;
    return FindApplicationProgram(facts, flags, program);
}

// An empty itemURLs array asks for nothing and is accepted, but any passThruParams is refused.
bool asksForDocuments(const LSLaunchURLSpec& spec) {
    return spec.passThruParams || (spec.itemURLs && CFArrayGetCount(spec.itemURLs) > 0);
}

} // namespace

// Checks the arguments, finds the program, then starts it if needed. outLaunchedURL is written
// only on success, so the caller must not release it after a failure.
OSStatus LSOpenFromURLSpec(const LSLaunchURLSpec* inLaunchSpec, CFURLRef* outLaunchedURL) {
    if (!inLaunchSpec || !inLaunchSpec->appURL || asksForDocuments(*inLaunchSpec))
        return paramErr;
    std::string program;
    OSStatus status = findProgram(inLaunchSpec->appURL, program);
    if (status != noErr)
        return status;
    bool newInstance = inLaunchSpec->launchFlags & kLSLaunchNewInstance;
    // With kLSLaunchNewInstance the search through running processes is skipped altogether.
    if (newInstance || !ProgramIsRunning(program)) {
        status = StartDetached(program);
        if (status != noErr)
            return status;
    }
    // Hands back the caller's own URL object, not the resolved path, with one more reference for
    // the caller to release. This also happens when the program was already running.
    if (outLaunchedURL)
        *outLaunchedURL = static_cast<CFURLRef>(CFRetain(inLaunchSpec->appURL));
    return noErr;
}

// A null inURL needs no test here: LSOpenFromURLSpec answers paramErr for it.
OSStatus LSOpenCFURLRef(CFURLRef inURL, CFURLRef* outLaunchedURL) {
    LSLaunchURLSpec spec{inURL, nullptr, nullptr, kLSLaunchDefaults, nullptr};
    return LSOpenFromURLSpec(&spec, outLaunchedURL);
}
