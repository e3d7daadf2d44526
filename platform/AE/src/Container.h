// The framing of lists, records and Apple events inside a descriptor's data.
//
//   list    magic 0xAE4C5301, item count, items
//   record  magic 0xAE524301, item count, items
//   event   magic 0xAE455601, attribute count, parameter count, attributes, parameters
//   item    keyword, descriptor type, data length, data
//
// Framing words are big-endian 32-bit; item data is stored as given. Readers check every
// length against the data, so a damaged descriptor is reported, never followed.
#pragma once

#include "DescData.h"

#include <optional>
#include <vector>

namespace AE {

enum class ContainerKind { List, Record, Event };

// Attributes exist only in events; the items of a list or record, and the parameters of an
// event, are the Items section.
enum class Section { Items, Attributes };

struct ContainerEntry {
    AEKeyword keyword;
    DescType type;
    size_t offset;     // of the item's header
    size_t dataOffset; // of its data
    size_t dataLength;

    size_t end() const { return dataOffset + dataLength; }
    Bytes data(Bytes container) const { return container.subspan(dataOffset, dataLength); }
};

struct Container {
    ContainerKind kind;
    std::vector<ContainerEntry> attributes;
    std::vector<ContainerEntry> items;
    size_t attributesEnd = 0; // where the attribute section ends
    size_t itemsEnd = 0;      // where the item section ends

    const std::vector<ContainerEntry>& entries(Section section) const {
        return section == Section::Items ? items : attributes;
    }
    std::optional<size_t> find(Section section, AEKeyword keyword) const;
};

std::vector<std::uint8_t> emptyContainer(ContainerKind kind);

// Whether the bytes start like a container of any kind.
bool looksLikeContainer(Bytes bytes);

// Reads the framing of bytes: nothing when they are not a well-formed container.
std::optional<Container> parseContainer(Bytes bytes);

// Reads the framing of a descriptor's data: errAEWrongDataType when it holds no container,
// errAECorruptData when the framing is damaged.
OSErr readContainer(const AEDesc& desc, Container& container);

// Edits one item of a container descriptor whose framing `container` was read from it. The
// data may point into the descriptor itself.
OSErr insertEntry(AEDesc& desc, const Container& container, Section section, size_t index,
                  AEKeyword keyword, DescType type, Bytes data);
OSErr replaceEntry(AEDesc& desc, const Container& container, Section section, size_t index,
                   AEKeyword keyword, DescType type, Bytes data);
OSErr removeEntry(AEDesc& desc, const Container& container, Section section, size_t index);

// Appends an item to the Items section and, when that succeeds, adds it to `container` too, so
// that the framing need not be read again for the next item.
OSErr appendEntry(AEDesc& desc, Container& container, AEKeyword keyword, DescType type, Bytes data);

// A new descriptor holding a copy of one item.
OSErr entryToDescriptor(const AEDesc& desc, const ContainerEntry& entry, AEDesc& result);

} // namespace AE
