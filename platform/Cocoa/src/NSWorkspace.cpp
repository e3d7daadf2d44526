/*
 * Announces a changed path by sending a sync Apple event to whatever answers to the Finder
 * signature. The path travels as a file URL in the event's direct object. Nothing is returned, so
 * a caller does not learn whether the notice went out.
 */
#include "Cocoa/NSWorkspace.h"

#include "AE/AECppSupport.h"
#include "AE/AppleEvents.h"
#include "AE/FinderRegistry.h"
#include "CoreFoundation/CFCppSupport.h"
#include "CoreFoundation/CFURL.h"

namespace {

inline constexpr OSType kFinderSignature = 'MACS';

// The path as a file URL: it names an item that no longer exists as well as one that does.
std::string fileURLText(const NSString& path) {
    QByteArray bytes = path.toUtf8();
    // The final false says that the path is not a directory, so no slash is added even for a
    // folder.
    CFRef<CFURLRef> url(CFURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(bytes.constData()), bytes.size(), false));
    if (!url)
        return {};
    return CFStringCopyStdString(CFURLGetString(url.get()));
}

} // namespace

NSWorkspace* NSWorkspace::sharedWorkspace() {
    static NSWorkspace* workspace = new NSWorkspace();
    return workspace;
}

void NSWorkspace::noteFileSystemChanged(const NSString& path) {
    std::string url = fileURLText(path);
    if (path.isEmpty() || url.empty())
        return;
    OSType finder = kFinderSignature;
    ScopedAEDesc target;
    ScopedAEDesc event;
    ScopedAEDesc reply;
    // The chain stops at the first failure, so an event lacking its target or its direct object is
    // never sent. With kAENoReply the sender does not wait for an answer.
    if (AECreateDesc(typeApplSignature, &finder, sizeof finder, target.get()) == noErr &&
        AECreateAppleEvent(kAEFinderSuite, kAESync, target.get(), kAutoGenerateReturnID,
                           kAnyTransactionID, event.get()) == noErr &&
        AEPutParamPtr(event.get(), keyDirectObject, typeFileURL, url.data(),
                      static_cast<Size>(url.size())) == noErr)
        AESend(event.get(), reply.get(), kAENoReply, kAENormalPriority, kAEDefaultTimeout, nullptr,
               nullptr);
}
