/*
 * Parses a descriptor into a Container and works on one of its entries. The keyed calls first
 * check that the descriptor can have the wanted section, then look the keyword up there and act on
 * the index found. Getters hand the entry to itemAsDescriptor or itemAsBytes, which give it out
 * unchanged for typeWildCard or its own type and coerce it otherwise. Changes go through the entry
 * functions, which get the container just read together with the index.
 */
#include "ItemAccess.h"

#include "Coercion.h"

#include "CarbonCore/MacErrors.h"

namespace AE {

namespace {

// The container of desc, checked to have the section asked for.
OSErr readSection(const AEDesc* desc, Section section, Container& container) {
    if (!desc)
        return paramErr;
    OSErr status = readContainer(*desc, container);
    // Only events have attributes, so a record, a list and a descriptor that is no container at
    // all give the same errAENotAppleEvent. Other read errors pass through unchanged.
    if (section == Section::Attributes) {
        if (status == errAEWrongDataType || (!status && container.kind != ContainerKind::Event))
            return errAENotAppleEvent;
        return status;
    }
    // The items of a list are not reached by keyword, so a list is refused here.
    if (!status && container.kind == ContainerKind::List)
        return errAEWrongDataType;
    return status;
}

OSErr findKeyed(const AEDesc* desc, Section section, AEKeyword keyword, Container& container,
                size_t& index) {
    if (OSErr status = readSection(desc, section, container))
        return status;
    auto found = container.find(section, keyword);
    if (!found)
        return errAEDescNotFound;
    // The index counts within this section, so it is good only for entries(section) of the same
    // container.
    index = *found;
    return noErr;
}

} // namespace

OSErr itemAsDescriptor(const AEDesc& desc, const ContainerEntry& entry, DescType desiredType,
                       AEDesc& result) {
    AEDesc item;
    if (OSErr status = entryToDescriptor(desc, entry, item))
        return status;
    // When no coercion is needed, item itself becomes the result and its ownership passes to the
    // caller, so it is not disposed on this path.
    if (desiredType == typeWildCard || desiredType == item.descriptorType) {
        result = item;
        return noErr;
    }
    OSErr status = coerce(item, desiredType, result);
    // The coerced result is separate from item, which is disposed whether or not the coercion
    // worked.
    AEDisposeDesc(&item);
    return status;
}

OSErr itemAsBytes(const AEDesc& desc, const ContainerEntry& entry, DescType desiredType,
                  DescType* typeCode, void* dataPtr, Size maximumSize, Size* actualSize) {
    // A matching type is copied straight out of desc's data, without a descriptor in between. The
    // type is reported only after the copy has succeeded.
    if (desiredType == typeWildCard || desiredType == entry.type) {
        if (OSErr status = copyOut(entry.data(dataOf(desc)), dataPtr, maximumSize, actualSize))
            return status;
        if (typeCode)
            *typeCode = entry.type;
        return noErr;
    }
    AEDesc coerced;
    if (OSErr status = itemAsDescriptor(desc, entry, desiredType, coerced))
        return status;
    OSErr status = copyOut(dataOf(coerced), dataPtr, maximumSize, actualSize);
    if (!status && typeCode)
        *typeCode = coerced.descriptorType;
    AEDisposeDesc(&coerced);
    return status;
}

OSErr putKeyed(AEDesc* desc, Section section, AEKeyword keyword, DescType type, Bytes data) {
    Container container;
    if (OSErr status = readSection(desc, section, container))
        return status;
    // A keyword already present is replaced at its own index, so putting it twice leaves one
    // entry. A new one goes last: with three entries in the section it is inserted at index 3.
    if (auto found = container.find(section, keyword))
        return replaceEntry(*desc, container, section, *found, keyword, type, data);
    return insertEntry(*desc, container, section, container.entries(section).size(), keyword, type,
                       data);
}

OSErr getKeyedDescriptor(const AEDesc* desc, Section section, AEKeyword keyword,
                         DescType desiredType, AEDesc* result) {
    if (!result)
        return paramErr;
    *result = nullDescriptor();
    Container container;
    size_t index = 0;
    if (OSErr status = findKeyed(desc, section, keyword, container, index))
        return status;
    return itemAsDescriptor(*desc, container.entries(section)[index], desiredType, *result);
}

OSErr getKeyedBytes(const AEDesc* desc, Section section, AEKeyword keyword, DescType desiredType,
                    DescType* typeCode, void* dataPtr, Size maximumSize, Size* actualSize) {
    Container container;
    size_t index = 0;
    if (OSErr status = findKeyed(desc, section, keyword, container, index))
        return status;
    return itemAsBytes(*desc, container.entries(section)[index], desiredType, typeCode, dataPtr,
                       maximumSize, actualSize);
}

OSErr sizeOfKeyed(const AEDesc* desc, Section section, AEKeyword keyword, DescType* typeCode,
                  Size* dataSize) {
    Container container;
    size_t index = 0;
    if (OSErr status = findKeyed(desc, section, keyword, container, index))
        return status;
    // The type and length are those of the stored entry, before any coercion, and either output
    // may be null.
    const ContainerEntry& entry = container.entries(section)[index];
    if (typeCode)
        *typeCode = entry.type;
    if (dataSize)
        *dataSize = static_cast<Size>(entry.dataLength);
    return noErr;
}

OSErr deleteKeyed(AEDesc* desc, Section section, AEKeyword keyword) {
    Container container;
    size_t index = 0;
    if (OSErr status = findKeyed(desc, section, keyword, container, index))
        return status;
    return removeEntry(*desc, container, section, index);
}

} // namespace AE
