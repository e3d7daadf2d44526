// File descriptors as file references: an alias record resolved, a file URL looked up.
#include "FileCoercions.h"

#include "CarbonCore/Aliases.h"
#include "CarbonCore/MacErrors.h"
#include "CarbonCore/MacMemory.h"
#include "CoreFoundation/CFCppSupport.h"
#include "CoreFoundation/CFURL.h"

namespace AE {

namespace {

// The record is copied into a handle of its own because FSResolveAlias works on a handle. That
// copy is disposed of before the status is looked at, so neither outcome leaks it. The changed
// flag is not used, and the source descriptor keeps its record as it was.
OSErr aliasToFSRef(Bytes data, AEDesc& result) {
    Handle handle = nullptr;
    if (OSErr status = PtrToHand(data.data(), &handle, static_cast<long>(data.size())))
        return status;
    FSRef ref{};
    Boolean changed = false;
    OSErr status = FSResolveAlias(nullptr, reinterpret_cast<AliasHandle>(handle), &ref, &changed);
    DisposeHandle(handle);
    if (status)
        return status;
    return makeDescriptor(typeFSRef, {ref.hidden, sizeof ref.hidden}, result);
}

OSErr fileURLToFSRef(Bytes data, AEDesc& result) {
    CFRef<CFStringRef> text(CFStringCreateWithStdString(
        std::string_view(reinterpret_cast<const char*>(data.data()), data.size())));
    // Text that yields no string or no URL is a failed coercion, while a URL that gives no file
    // reference is reported below as fnfErr.
    if (!text)
        return errAECoercionFail;
    CFRef<CFURLRef> url(CFURLCreateWithString(nullptr, text.get(), nullptr));
    if (!url)
        return errAECoercionFail;
    FSRef ref{};
    if (!CFURLGetFSRef(url.get(), &ref))
        return fnfErr;
    return makeDescriptor(typeFSRef, {ref.hidden, sizeof ref.hidden}, result);
}

} // namespace

bool isFileReferenceCoercion(DescType fromType, DescType toType) {
    return toType == typeFSRef && (fromType == typeAlias || fromType == typeFileURL);
}

// Whatever is not an alias is read as URL text, so callers have to ask isFileReferenceCoercion
// first.
OSErr coerceToFileReference(const AEDesc& from, AEDesc& result) {
    Bytes data = dataOf(from);
    return from.descriptorType == typeAlias ? aliasToFSRef(data, result)
                                            : fileURLToFSRef(data, result);
}

} // namespace AE
