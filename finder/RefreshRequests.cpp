/*
 * Receives the Finder suite's sync event, works out the path of the item it names and passes that
 * path to a listener. The listener's address travels as the handler's reference constant and is
 * cast back when an event arrives. A file URL is turned into a path by parsing alone, while other
 * descriptor types go through a file reference.
 */
#include "RefreshRequests.h"

#include "AE/AECppSupport.h"
#include "AE/FinderRegistry.h"
#include "CarbonCore/Files.h"
#include "CarbonCore/MacErrors.h"
#include "CoreFoundation/CFCppSupport.h"
#include "CoreFoundation/CFURL.h"

#include <climits>
#include <vector>

namespace {

// A file URL names an item that is gone as well as one that is there.
OSErr pathOfFileURL(const AEDesc& url, std::string* path) {
    // The text is taken by its length, so the descriptor's data needs no terminating zero.
    std::vector<char> text(static_cast<size_t>(AEGetDescDataSize(&url)));
    if (AEGetDescData(&url, text.data(), static_cast<Size>(text.size())) != noErr)
        return errAECoercionFail;
    CFRef<CFStringRef> string(CFStringCreateWithStdString(std::string(text.begin(), text.end())));
    CFRef<CFURLRef> parsed(string ? CFURLCreateWithString(nullptr, string.get(), nullptr)
                                  : nullptr);
    char bytes[PATH_MAX];
    // A path that does not fit the buffer makes this call fail, so it is reported as a coercion
    // error and not cut short.
    if (!parsed || !CFURLGetFileSystemRepresentation(parsed.get(), true,
                                                     reinterpret_cast<UInt8*>(bytes), sizeof bytes))
        return errAECoercionFail;
    *path = bytes;
    return noErr;
}

OSErr pathOfItem(const AppleEvent* event, std::string* path) {
    ScopedAEDesc direct;
    // The wildcard type fetches the parameter as it was sent, so that its own type can choose the
    // route below.
    if (OSErr status = AEGetParamDesc(event, keyDirectObject, typeWildCard, direct.get()))
        return status;
    // Must come before the request for an FSRef, which needs an existing item: an update about a
    // deleted file would fail there.
    if (direct.get()->descriptorType == typeFileURL)
        return pathOfFileURL(*direct.get(), path);
    FSRef reference{};
    DescType type = typeNull;
    Size size = 0;
    if (OSErr status = AEGetParamPtr(event, keyDirectObject, typeFSRef, &type, &reference,
                                     sizeof reference, &size))
        return status;
    char bytes[PATH_MAX];
    if (OSStatus status = FSRefMakePath(&reference, reinterpret_cast<UInt8*>(bytes), sizeof bytes))
        return static_cast<OSErr>(status);
    *path = bytes;
    return noErr;
}

} // namespace

void installRefreshHandler(const RefreshListener* listener) {
    // SRefCon is not a pointer to const, hence the cast; handleRefreshRequest casts back to const
    // and does not modify the listener.
    AEInstallEventHandler(kAEFinderSuite, kAESync, handleRefreshRequest,
                          const_cast<RefreshListener*>(listener), false);
}

void removeRefreshHandler() {
    AERemoveEventHandler(kAEFinderSuite, kAESync, handleRefreshRequest, false);
}

OSErr handleRefreshRequest(const AppleEvent* event, AppleEvent*, SRefCon listener) {
    std::string path;
    // When no path can be found, the listener is not called and the status becomes the handler's
    // result.
    if (OSErr status = pathOfItem(event, &path))
        return status;
    (*static_cast<const RefreshListener*>(listener))(path);
    return noErr;
}
