/*
 * Views, creates and edits the memory blocks behind descriptors. dataOf gives a view and not a
 * copy, so its result must not be used after the handle is resized or disposed of. spliceData
 * changes a block in place and then reports the edit through descriptorDataChanged, so that no
 * framing read from the old bytes is reused.
 */
#include "DescData.h"

#include "ContainerCache.h"

#include "CarbonCore/MacErrors.h"
#include "CarbonCore/MacMemory.h"

#include <algorithm>
#include <cstring>

namespace AE {

Bytes dataOf(const AEDesc& desc) {
    if (!desc.dataHandle || !*desc.dataHandle)
        return {};
    Size size = GetHandleSize(desc.dataHandle);
    return {reinterpret_cast<const std::uint8_t*>(*desc.dataHandle), static_cast<size_t>(size)};
}

OSErr makeDescriptor(DescType type, Bytes bytes, AEDesc& result) {
    if (type == typeNull) {
        result = nullDescriptor();
        return noErr;
    }
    Handle h = NewHandle(static_cast<Size>(bytes.size()));
    if (!h)
        return memFullErr;
    if (!bytes.empty())
        std::memcpy(*h, bytes.data(), bytes.size());
    result = AEDesc{type, h};
    return noErr;
}

OSErr spliceData(AEDesc& desc, size_t offset, size_t removeLength, Bytes insert) {
    if (!desc.dataHandle)
        return errAECorruptData;
    size_t oldSize = static_cast<size_t>(GetHandleSize(desc.dataHandle));
    // Subtracting from oldSize, once offset is known to fit, keeps a huge removeLength from
    // wrapping around as a sum could.
    if (offset > oldSize || removeLength > oldSize - offset)
        return errAECorruptData;
    size_t tailLength = oldSize - offset - removeLength;
    size_t newSize = oldSize - removeLength + insert.size();
    // Growth comes before the tail moves and shrinking after, so the tail always lies inside the
    // block. With 10 bytes, replacing 2 at offset 4 by 5 grows the block to 13 and moves the 4
    // tail bytes from 6 to 9.
    if (newSize > oldSize) {
        SetHandleSize(desc.dataHandle, static_cast<Size>(newSize));
        if (OSErr status = MemError())
            return status;
    }
    // Read only after the resize, which may move the block.
    std::uint8_t* base = reinterpret_cast<std::uint8_t*>(*desc.dataHandle);
    std::memmove(base + offset + insert.size(), base + offset + removeLength, tailLength);
    if (!insert.empty())
        std::memcpy(base + offset, insert.data(), insert.size());
    if (newSize < oldSize)
        SetHandleSize(desc.dataHandle, static_cast<Size>(newSize));
    descriptorDataChanged(desc.dataHandle);
    return noErr;
}

OSErr copyOut(Bytes data, void* dataPtr, Size maximumSize, Size* actualSize) {
    if (maximumSize < 0 || (maximumSize > 0 && !dataPtr))
        return paramErr;
    size_t count = std::min(data.size(), static_cast<size_t>(maximumSize));
    if (count)
        std::memcpy(dataPtr, data.data(), count);
    if (actualSize)
        *actualSize = static_cast<Size>(data.size());
    return noErr;
}

} // namespace AE
