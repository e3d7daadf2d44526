// Reading and writing one item of a list, record or event, by index or by keyword, with the
// coercion that every getter applies.
#pragma once

#include "Container.h"

namespace AE {

// The item as desiredType, in a new descriptor.
OSErr itemAsDescriptor(const AEDesc& desc, const ContainerEntry& entry, DescType desiredType,
                       AEDesc& result);

// The item as desiredType, copied into a caller's buffer.
OSErr itemAsBytes(const AEDesc& desc, const ContainerEntry& entry, DescType desiredType,
                  DescType* typeCode, void* dataPtr, Size maximumSize, Size* actualSize);

// Keyed access to the items of a record or the parameters of an event (Section::Items), or the
// attributes of an event (Section::Attributes).
OSErr putKeyed(AEDesc* desc, Section section, AEKeyword keyword, DescType type, Bytes data);
OSErr getKeyedDescriptor(const AEDesc* desc, Section section, AEKeyword keyword,
                         DescType desiredType, AEDesc* result);
OSErr getKeyedBytes(const AEDesc* desc, Section section, AEKeyword keyword, DescType desiredType,
                    DescType* typeCode, void* dataPtr, Size maximumSize, Size* actualSize);
OSErr sizeOfKeyed(const AEDesc* desc, Section section, AEKeyword keyword, DescType* typeCode,
                  Size* dataSize);
OSErr deleteKeyed(AEDesc* desc, Section section, AEKeyword keyword);

} // namespace AE
