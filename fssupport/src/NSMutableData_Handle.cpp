/*
 * Overwrites a data object with a handle's bytes, resizing it first so that the copy fits exactly.
 */
#include "fssupport/NSMutableData_Handle.h"

#include "CarbonCore/MacMemory.h"

#include <cstring>

namespace NSMutableData_Handle {

void setDataFromHandle(NSMutableData& data, Handle handle) {
    if (!handle)
        return;
    Size size = GetHandleSize(handle);
    data.resize(size);
    if (size > 0)
        std::memcpy(data.data(), *handle, static_cast<size_t>(size));
}

} // namespace NSMutableData_Handle
