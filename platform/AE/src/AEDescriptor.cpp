// Single descriptors: creating, copying, reading and disposing.
#include "ContainerCache.h"
#include "DescData.h"

#include "CarbonCore/MacErrors.h"
#include "CarbonCore/MacMemory.h"

using namespace AE;

namespace {

// Sizes must pass validInput first: the cast would turn -1 into an enormous length.
Bytes bytesFrom(const void* dataPtr, Size dataSize) {
    return {static_cast<const std::uint8_t*>(dataPtr), static_cast<size_t>(dataSize)};
}

// A null pointer is acceptable only with size 0, which makes a descriptor with a type and no data.
bool validInput(const void* dataPtr, Size dataSize) {
    return dataSize >= 0 && (dataSize == 0 || dataPtr);
}

} // namespace

void AEInitializeDesc(AEDesc* desc) {
    if (desc)
        *desc = nullDescriptor();
}

OSErr AECreateDesc(DescType typeCode, const void* dataPtr, Size dataSize, AEDesc* result) {
    if (!result)
        return paramErr;
    *result = nullDescriptor();
    if (!validInput(dataPtr, dataSize))
        return paramErr;
    return makeDescriptor(typeCode, bytesFrom(dataPtr, dataSize), *result);
}

OSErr AEDisposeDesc(AEDesc* desc) {
    if (!desc)
        return paramErr;
    // This has to come before the handle is freed. A later allocation may get the same handle
    // value, and anything remembered for the old data would then be taken for the new.
    descriptorDataChanged(desc->dataHandle);
    DisposeHandle(desc->dataHandle);
    *desc = nullDescriptor();
    return noErr;
}

OSErr AEDuplicateDesc(const AEDesc* desc, AEDesc* result) {
    if (!desc || !result)
        return paramErr;
    // The copy is complete before result is written, so the source is still intact while its bytes
    // are read, even if both pointers are equal.
    AEDesc copy;
    if (OSErr status = makeDescriptor(desc->descriptorType, dataOf(*desc), copy)) {
        *result = nullDescriptor();
        return status;
    }
    *result = copy;
    return noErr;
}

Size AEGetDescDataSize(const AEDesc* desc) {
    return desc ? static_cast<Size>(dataOf(*desc).size()) : 0;
}

OSErr AEGetDescData(const AEDesc* desc, void* dataPtr, Size maximumSize) {
    if (!desc)
        return paramErr;
    // No actual size is reported here; callers get the full length from AEGetDescDataSize.
    return copyOut(dataOf(*desc), dataPtr, maximumSize, nullptr);
}
