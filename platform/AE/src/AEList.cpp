// Lists, and indexed access to the items of records and events.
#include "Container.h"
#include "ContainerCache.h"
#include "ItemAccess.h"

#include "CarbonCore/MacErrors.h"

using namespace AE;

namespace {

// The item at a 1-based index.
OSErr readIndexed(const AEDesc* list, long index, std::shared_ptr<const Container>& container) {
    if (!list)
        return paramErr;
    // The parsed container is shared and read-only. Callers keep the pointer for as long as they
    // use an entry, since entries are references into it.
    if (OSErr status = readContainerShared(*list, container))
        return status;
    // Zero has to be refused here, because callers subtract 1 without a further check and 0 would
    // wrap to the largest size_t.
    if (index < 1 || static_cast<size_t>(index) > container->items.size())
        return errAEIllegalIndex;
    return noErr;
}

// List items have no keyword, so typeWildCard stands in for one; items of records and events
// report their own.
AEKeyword keywordOf(const Container& container, const ContainerEntry& entry) {
    return container.kind == ContainerKind::List ? typeWildCard : entry.keyword;
}

// Puts into a list: index 0 or one past the end appends, 1..count replaces.
OSErr putIndexed(AEDescList* list, long index, DescType type, Bytes data) {
    if (!list)
        return paramErr;
    std::shared_ptr<Container> container;
    // Unlike the read path, this obtains a container that may be modified, because appending
    // updates it along with the list.
    if (OSErr status = takeContainer(*list, container))
        return status;
    // Storing by position is for plain lists only. Records and events are refused, since their
    // items need a keyword that this call cannot supply.
    if (container->kind != ContainerKind::List)
        return errAEWrongDataType;
    size_t count = container->items.size();
    // With three items, 0 and 4 append, 1 to 3 replace, and 5 or -1 gives errAEIllegalIndex. The
    // sign is tested before the cast so that a negative index is never compared as a huge unsigned
    // number.
    if (index == 0 || (index > 0 && static_cast<size_t>(index) == count + 1)) {
        OSErr status = appendEntry(*list, *container, 0, type, data);
        // The container is handed back only after a successful append, so the next call on this
        // list can reuse it. After a failure it is dropped, as it might no longer agree with the
        // list's bytes.
        if (status == noErr)
            rememberContainer(*list, std::move(container));
        return status;
    }
    if (index < 0 || static_cast<size_t>(index) > count)
        return errAEIllegalIndex;
    // Entries are numbered from 0 internally, so item 1 is entry 0. The 0 that follows is the
    // keyword, which lists do not use.
    return replaceEntry(*list, *container, Section::Items, static_cast<size_t>(index) - 1, 0, type,
                        data);
}

} // namespace

// The factoring data is ignored and its size is only checked for being negative, so lists created
// with or without a common prefix come out the same.
OSErr AECreateList(const void*, Size factoredSize, Boolean isRecord, AEDescList* result) {
    if (!result)
        return paramErr;
    *result = nullDescriptor();
    if (factoredSize < 0)
        return paramErr;
    // A new list is not a descriptor without data: it starts with the bytes of an empty container
    // of its kind, which the reading functions can then parse.
    auto bytes = emptyContainer(isRecord ? ContainerKind::Record : ContainerKind::List);
    return makeDescriptor(isRecord ? typeAERecord : typeAEList, bytes, *result);
}

// Works on records and events as well as lists. For an event it counts the parameters; attributes
// are kept in a separate section and are not included.
OSErr AECountItems(const AEDescList* list, long* count) {
    if (!list || !count)
        return paramErr;
    std::shared_ptr<const Container> container;
    if (OSErr status = readContainerShared(*list, container))
        return status;
    *count = static_cast<long>(container->items.size());
    return noErr;
}

OSErr AEGetNthPtr(const AEDescList* list, long index, DescType desiredType, AEKeyword* keyword,
                  DescType* typeCode, void* dataPtr, Size maximumSize, Size* actualSize) {
    std::shared_ptr<const Container> container;
    if (OSErr status = readIndexed(list, index, container))
        return status;
    const ContainerEntry& entry = container->items[static_cast<size_t>(index) - 1];
    if (OSErr status =
            itemAsBytes(*list, entry, desiredType, typeCode, dataPtr, maximumSize, actualSize))
        return status;
    // Written only once the data has been delivered, so a failed coercion leaves the caller's
    // keyword as it was.
    if (keyword)
        *keyword = keywordOf(*container, entry);
    return noErr;
}

OSErr AEGetNthDesc(const AEDescList* list, long index, DescType desiredType, AEKeyword* keyword,
                   AEDesc* result) {
    if (!result)
        return paramErr;
    *result = nullDescriptor();
    std::shared_ptr<const Container> container;
    // The result is already null here, so a bad index or unreadable list never leaves an old
    // descriptor in it.
    if (OSErr status = readIndexed(list, index, container))
        return status;
    const ContainerEntry& entry = container->items[static_cast<size_t>(index) - 1];
    if (OSErr status = itemAsDescriptor(*list, entry, desiredType, *result))
        return status;
    if (keyword)
        *keyword = keywordOf(*container, entry);
    return noErr;
}

// Gives the type and length as stored. A read that asks for another type may need a buffer of a
// different size.
OSErr AESizeOfNthItem(const AEDescList* list, long index, DescType* typeCode, Size* dataSize) {
    std::shared_ptr<const Container> container;
    if (OSErr status = readIndexed(list, index, container))
        return status;
    const ContainerEntry& entry = container->items[static_cast<size_t>(index) - 1];
    if (typeCode)
        *typeCode = entry.type;
    if (dataSize)
        *dataSize = static_cast<Size>(entry.dataLength);
    return noErr;
}

OSErr AEPutPtr(AEDescList* list, long index, DescType typeCode, const void* dataPtr,
               Size dataSize) {
    // Checked before the cast to size_t below, which would make a negative size look like a very
    // large one.
    if (dataSize < 0 || (dataSize > 0 && !dataPtr))
        return paramErr;
    Bytes data{static_cast<const std::uint8_t*>(dataPtr), static_cast<size_t>(dataSize)};
    // The null descriptor carries no data, whatever the caller passed.
    return putIndexed(list, index, typeCode, typeCode == typeNull ? Bytes{} : data);
}

OSErr AEPutDesc(AEDescList* list, long index, const AEDesc* desc) {
    if (!desc)
        return paramErr;
    return putIndexed(list, index, desc->descriptorType, dataOf(*desc));
}

// Accepts records and events too, unlike putting by index. The items behind the deleted one move
// down: after deleting item 2 of 4, the old item 3 is item 2, so a loop that deletes several
// should run from the highest index to the lowest.
OSErr AEDeleteItem(AEDescList* list, long index) {
    std::shared_ptr<const Container> container;
    if (OSErr status = readIndexed(list, index, container))
        return status;
    return removeEntry(*list, *container, Section::Items, static_cast<size_t>(index) - 1);
}
