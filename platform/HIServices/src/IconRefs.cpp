/*
 * Creates, checks, counts and frees icon references, and turns one back into icon family bytes in
 * a Handle. Both ways of making one enter the new object in a process-wide set of live pointers,
 * and the calls that take an IconRef consult that set before reading through the pointer. An
 * object leaves the set in the same step that deletes it, when its retain count reaches zero.
 */
#include "IconFamily.h"
#include "IconFamilyBuilder.h"
#include "IconRefData.h"

#include "CarbonCore/MacErrors.h"
#include "CarbonCore/MacMemory.h"
#include "Support/WholeFile.h"

#include <set>

namespace {

// Every IconRef alive, so that a stale or foreign pointer is answered with a status instead of
// being used.
std::set<IconRef>& liveIconRefs() {
    static std::set<IconRef> live;
    return live;
}

IconRef registerIconRef(OpaqueIconRef* iconRef) {
    liveIconRefs().insert(iconRef);
    return iconRef;
}

} // namespace

IconRef NewIconRef(std::vector<IconImage> images) {
    if (images.empty())
        return nullptr;
    auto* iconRef = new OpaqueIconRef;
    iconRef->images = std::move(images);
    return registerIconRef(iconRef);
}

IconRef NewIconRefFromFamily(std::vector<UInt8> family) {
    std::optional<std::vector<IconFamily::Element>> elements = IconFamily::Decode(family);
    if (!elements)
        return nullptr;
    auto* iconRef = new OpaqueIconRef;
    // Elements that are not PNG or have no known pixel size add no image. The family bytes are
    // kept whole all the same, so a family without one usable PNG still gives a registered
    // reference that IconRefToIconFamily can answer.
    for (IconFamily::Element& element : *elements) {
        int pixels = IconFamily::PixelSizeOfElementType(element.type);
        if (pixels > 0 && IconFamily::IsPNG(element.data))
            iconRef->images.push_back({pixels, std::move(element.data)});
    }
    iconRef->family = std::move(family);
    return registerIconRef(iconRef);
}

bool IsLiveIconRef(IconRef iconRef) {
    return iconRef && liveIconRefs().count(iconRef) > 0;
}

std::optional<std::vector<UInt8>> ReadSmallFile(const std::string& path, std::size_t limit) {
    std::optional<std::string> bytes = Support::readWholeFile(path, limit);
    if (!bytes)
        return std::nullopt;
    return std::vector<UInt8>(bytes->begin(), bytes->end());
}

OSErr AcquireIconRef(IconRef theIconRef) {
    if (!IsLiveIconRef(theIconRef))
        return invalidIconRefErr;
    ++theIconRef->retainCount;
    return noErr;
}

OSErr ReleaseIconRef(IconRef theIconRef) {
    if (!IsLiveIconRef(theIconRef))
        return invalidIconRefErr;
    if (--theIconRef->retainCount == 0) {
        liveIconRefs().erase(theIconRef);
        delete theIconRef;
    }
    return noErr;
}

OSErr IconRefToIconFamily(IconRef theIconRef, IconSelectorValue, IconFamilyHandle* iconFamily) {
    if (!iconFamily)
        return paramErr;
    *iconFamily = nullptr;
    if (!IsLiveIconRef(theIconRef))
        return invalidIconRefErr;
    // A reference made from a family gives back its original bytes; one made from images has a
    // family built on each call.
    std::vector<UInt8> family =
        theIconRef->family ? *theIconRef->family : BuildIconFamily(theIconRef->images);
    if (family.empty())
        return noSuchIconErr;
    // The handle holds its own copy of the bytes, so it stays good after the reference is
    // released.
    Handle handle = nullptr;
    if (OSErr status = PtrToHand(family.data(), &handle, static_cast<long>(family.size()));
        status != noErr)
        return status;
    *iconFamily = reinterpret_cast<IconFamilyHandle>(handle);
    return noErr;
}
