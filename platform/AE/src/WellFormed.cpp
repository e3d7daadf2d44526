/*
 * Checks descriptor data recursively: isWellFormed parses a container and hands its attributes and
 * items to entriesWellFormed, which calls back one level deeper and stops at the first bad entry.
 */
#include "WellFormed.h"

#include "Container.h"

namespace AE {

namespace {

std::optional<ContainerKind> requiredKind(DescType type) {
    switch (type) {
    case typeAEList:
        return ContainerKind::List;
    case typeAERecord:
        return ContainerKind::Record;
    case typeAppleEvent:
        return ContainerKind::Event;
    default:
        return std::nullopt;
    }
}

bool entriesWellFormed(const std::vector<ContainerEntry>& entries, Bytes data, int nesting) {
    for (const ContainerEntry& entry : entries) {
        if (!isWellFormed(entry.type, entry.data(data), nesting + 1))
            return false;
    }
    return true;
}

} // namespace

bool isWellFormed(DescType type, Bytes data, int nesting) {
    if (type == typeNull)
        return data.empty();
    auto required = requiredKind(type);
    auto container = parseContainer(data);
    // Bytes that don't parse as a container are plain data, which is wrong only for a type that
    // requires framing.
    if (!container)
        return !required;
    if (required && container->kind != *required)
        return false;
    // The outermost container has nesting 0, so levels 0 to 63 pass and a container at 64 is
    // refused; plain data there has already returned.
    if (nesting >= kMaximumNesting)
        return false;
    return entriesWellFormed(container->attributes, data, nesting) &&
           entriesWellFormed(container->items, data, nesting);
}

bool mayBeRecordType(DescType type) {
    return type != typeNull &&
           requiredKind(type).value_or(ContainerKind::Record) == ContainerKind::Record;
}

} // namespace AE
