/*
 * Copies bytes between handles and data objects, so neither side depends on the other's storage
 * afterwards.
 */
#include "fssupport/NSData_Handle.h"

#include "CarbonCore/MacMemory.h"

namespace NSData_Handle {

std::optional<NSData> dataWithHandle(Handle handle) {
    return initWithHandle(handle);
}

std::optional<NSData> initWithHandle(Handle handle) {
    if (!handle)
        return std::nullopt;
    Size size = GetHandleSize(handle);
    // An empty handle gives empty data, distinct from the empty optional that a null handle gives.
    if (size == 0 || !*handle)
        return NSData();
    return NSData(*handle, size);
}

Handle asHandle(const NSData& data) {
    Handle handle = nullptr;
    if (PtrToHand(data.constData(), &handle, data.size()) != noErr)
        return nullptr;
    return handle;
}

} // namespace NSData_Handle
