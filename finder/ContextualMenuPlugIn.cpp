/*
 * Loads a plug-in bundle and passes calls on to the COM-style object it makes. load goes from
 * bundle to factory to object to contextual-menu interface, and the result holds one reference to
 * that interface until it is destroyed. A host calls examineContext to collect commands,
 * handleSelection with the ID of the one picked, then postMenuCleanup.
 */
#include "ContextualMenuPlugIn.h"
#include "BundlePaths.h"

#include <cstdio>

namespace {

CFPlugInRef createPlugIn(const std::string& bundlePath) {
    CFRef<CFURLRef> url = bundleURLForPath(bundlePath);
    return url ? CFPlugInCreate(nullptr, url.get()) : nullptr;
}

// An object from the first of the plug-in's factories for the contextual-menu type that makes
// one; it is owned by the caller.
IUnknownVTbl** createObject(CFPlugInRef plugIn) {
    CFRef<CFArrayRef> factories(
        CFPlugInFindFactoriesForPlugInTypeInPlugIn(kContextualMenuTypeID, plugIn));
    if (!factories)
        return nullptr;
    // A factory that answers null is passed over, so its failure does not hide a later one that
    // works.
    for (CFIndex index = 0; index < CFArrayGetCount(factories.get()); ++index) {
        auto factory = static_cast<CFUUIDRef>(CFArrayGetValueAtIndex(factories.get(), index));
        void* object = CFPlugInInstanceCreate(nullptr, factory, kContextualMenuTypeID);
        if (object)
            return static_cast<IUnknownVTbl**>(object);
    }
    return nullptr;
}

void reportFailure(const std::string& bundlePath, const char* reason) {
    std::fprintf(stderr, "finder: cannot load the plug-in %s: %s\n", bundlePath.c_str(), reason);
}

} // namespace

std::unique_ptr<ContextualMenuPlugIn> ContextualMenuPlugIn::load(const std::string& bundlePath) {
    CFPlugInRef plugIn = createPlugIn(bundlePath);
    if (!plugIn) {
        reportFailure(bundlePath, "not a bundle");
        return nullptr;
    }
    IUnknownVTbl** object = createObject(plugIn);
    if (!object) {
        reportFailure(bundlePath, "no factory made a contextual-menu object");
        return nullptr;
    }

    LPVOID menuInterface = nullptr;
    // QueryInterface adds a reference of its own, so the Release after it drops the factory's
    // reference and leaves the object alive through menuInterface. When the query fails, the same
    // Release gives up the object.
    HRESULT answer = (*object)->QueryInterface(
        object, CFUUIDGetUUIDBytes(kContextualMenuInterfaceID), &menuInterface);
    (*object)->Release(object);
    if (answer != S_OK || !menuInterface) {
        reportFailure(bundlePath, "the object has no contextual-menu interface");
        return nullptr;
    }

    std::string identifier =
        CFStringCopyStdString(CFBundleGetIdentifier(CFPlugInGetBundle(plugIn)));
    return std::unique_ptr<ContextualMenuPlugIn>(
        new ContextualMenuPlugIn(bundlePath, std::move(identifier),
                                 static_cast<ContextualMenuInterfaceStruct**>(menuInterface)));
}

// Takes over the interface's reference from load, which has checked that it is not null; the
// destructor relies on both.
ContextualMenuPlugIn::ContextualMenuPlugIn(std::string bundlePath, std::string identifier,
                                           ContextualMenuInterfaceStruct** interface)
    : mBundlePath(std::move(bundlePath)), mIdentifier(std::move(identifier)),
      mInterface(interface) {}

ContextualMenuPlugIn::~ContextualMenuPlugIn() {
    (*mInterface)->Release(mInterface);
}

OSStatus ContextualMenuPlugIn::examineContext(const AEDesc* context, AEDescList* commandList) {
    return (*mInterface)->ExamineContext(mInterface, context, commandList);
}

// The ID has meaning within one plug-in, so it must go to the plug-in that offered it.
OSStatus ContextualMenuPlugIn::handleSelection(AEDesc* context, SInt32 commandID) {
    return (*mInterface)->HandleSelection(mInterface, context, commandID);
}

// runChooseCommand calls this after handleSelection even when that returned an error.
void ContextualMenuPlugIn::postMenuCleanup() {
    (*mInterface)->PostMenuCleanup(mInterface);
}
