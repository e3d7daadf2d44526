// Records and the parameters of Apple events: keyed items.
#include "Container.h"
#include "ItemAccess.h"

#include "CarbonCore/MacErrors.h"

using namespace AE;

namespace {

// Shared by the key and parameter setters. Both write to the items section, so a record's keys and
// an event's parameters are stored by the same rules.
OSErr putBytes(AERecord* record, AEKeyword keyword, DescType typeCode, const void* dataPtr,
               Size dataSize) {
    // Zero bytes with a null pointer are accepted. A negative size is refused here because the
    // cast below would turn it into a huge length.
    if (dataSize < 0 || (dataSize > 0 && !dataPtr))
        return paramErr;
    Bytes data{static_cast<const std::uint8_t*>(dataPtr), static_cast<size_t>(dataSize)};
    // A value of typeNull is stored without data even when the caller passes some, matching how
    // lists store it.
    return putKeyed(record, Section::Items, keyword, typeCode,
                    typeCode == typeNull ? Bytes{} : data);
}

// Takes type and bytes straight from the descriptor without coercing, so a nested list or record
// goes in as it is.
OSErr putDescriptor(AERecord* record, AEKeyword keyword, const AEDesc* desc) {
    if (!desc)
        return paramErr;
    return putKeyed(record, Section::Items, keyword, desc->descriptorType, dataOf(*desc));
}

} // namespace

Boolean AECheckIsRecord(const AEDesc* desc) {
    Container container;
    // The order matters: a null pointer is never read, and the kind is looked at only when the
    // data parsed without error. Everything but a plain list passes, so an Apple event counts as a
    // record; data that is not a container gives false.
    return desc && !readContainer(*desc, container) && container.kind != ContainerKind::List;
}

OSErr AEPutKeyPtr(AERecord* record, AEKeyword keyword, DescType typeCode, const void* dataPtr,
                  Size dataSize) {
    return putBytes(record, keyword, typeCode, dataPtr, dataSize);
}

OSErr AEPutKeyDesc(AERecord* record, AEKeyword keyword, const AEDesc* desc) {
    return putDescriptor(record, keyword, desc);
}

OSErr AEGetKeyPtr(const AERecord* record, AEKeyword keyword, DescType desiredType,
                  DescType* typeCode, void* dataPtr, Size maximumSize, Size* actualSize) {
    return getKeyedBytes(record, Section::Items, keyword, desiredType, typeCode, dataPtr,
                         maximumSize, actualSize);
}

// Passing typeWildCard as the desired type fetches the value in whatever type it was stored.
OSErr AEGetKeyDesc(const AERecord* record, AEKeyword keyword, DescType desiredType,
                   AEDesc* result) {
    return getKeyedDescriptor(record, Section::Items, keyword, desiredType, result);
}

// There is no desired type here, so the size describes the stored value and not what a coercing
// read would return.
OSErr AESizeOfKeyDesc(const AERecord* record, AEKeyword keyword, DescType* typeCode,
                      Size* dataSize) {
    return sizeOfKeyed(record, Section::Items, keyword, typeCode, dataSize);
}

// Also the way to remove a parameter from an event, since parameters are items like a record's
// keys.
OSErr AEDeleteKeyDesc(AERecord* record, AEKeyword keyword) {
    return deleteKeyed(record, Section::Items, keyword);
}

// The parameter calls differ from the key calls in name only. A value put with AEPutKeyPtr can be
// read with AEGetParamPtr, and the indexed list functions see it as well. Attributes live in
// another section, so the same keyword can be used in both without a clash.
OSErr AEPutParamPtr(AppleEvent* event, AEKeyword keyword, DescType typeCode, const void* dataPtr,
                    Size dataSize) {
    return putBytes(event, keyword, typeCode, dataPtr, dataSize);
}

OSErr AEPutParamDesc(AppleEvent* event, AEKeyword keyword, const AEDesc* desc) {
    return putDescriptor(event, keyword, desc);
}

OSErr AEGetParamPtr(const AppleEvent* event, AEKeyword keyword, DescType desiredType,
                    DescType* typeCode, void* dataPtr, Size maximumSize, Size* actualSize) {
    return getKeyedBytes(event, Section::Items, keyword, desiredType, typeCode, dataPtr,
                         maximumSize, actualSize);
}

OSErr AEGetParamDesc(const AppleEvent* event, AEKeyword keyword, DescType desiredType,
                     AEDesc* result) {
    return getKeyedDescriptor(event, Section::Items, keyword, desiredType, result);
}

// Searches the items only; an attribute such as keyAddressAttr is not found through this call.
OSErr AESizeOfParam(const AppleEvent* event, AEKeyword keyword, DescType* typeCode,
                    Size* dataSize) {
    return sizeOfKeyed(event, Section::Items, keyword, typeCode, dataSize);
}
