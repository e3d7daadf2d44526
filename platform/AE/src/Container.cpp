/*
 * Reads and edits the flat bytes of lists, records and events inside a descriptor. The data is a
 * magic word, one or two count words, then entries packed end to end, with all header words
 * big-endian. Parsing yields a Container of offsets into those bytes, and the edit functions use
 * these offsets to splice the data and then correct the count. An edit therefore makes the
 * Container out of date, and it must be read again before the next one; only appendEntry keeps its
 * Container in step.
 */
#include "Container.h"

#include "CarbonCore/MacErrors.h"

#include <limits>

namespace AE {

namespace {

constexpr std::uint32_t kListMagic = 0xAE4C5301;
constexpr std::uint32_t kRecordMagic = 0xAE524301;
constexpr std::uint32_t kEventMagic = 0xAE455601;
// Keyword, type and data length, four bytes each.
constexpr size_t kEntryHeaderSize = 12;

std::optional<ContainerKind> kindOfMagic(std::uint32_t magic) {
    switch (magic) {
    case kListMagic:
        return ContainerKind::List;
    case kRecordMagic:
        return ContainerKind::Record;
    case kEventMagic:
        return ContainerKind::Event;
    default:
        return std::nullopt;
    }
}

// An event has two count words after its magic, the others one.
size_t headerSize(ContainerKind kind) {
    return kind == ContainerKind::Event ? 12 : 8;
}

// Where a section's count word lives.
size_t countOffset(ContainerKind kind, Section section) {
    // In an event the attribute count is at 4 and the item count at 8; elsewhere the item count is
    // at 4.
    return kind == ContainerKind::Event && section == Section::Items ? 8 : 4;
}

// Reads `count` items from `position`; false when one does not fit.
bool readEntries(Bytes bytes, size_t& position, std::uint32_t count,
                 std::vector<ContainerEntry>& entries) {
    for (std::uint32_t i = 0; i < count; ++i) {
        // Position never passes the end, so subtracting cannot wrap, while adding an untrusted
        // length to an offset might. In 30 bytes, an entry at 8 has its data at 20, which leaves
        // room for a length of 10 but not 11.
        if (bytes.size() - position < kEntryHeaderSize)
            return false;
        const std::uint8_t* header = bytes.data() + position;
        size_t length = readBigEndian32(header + 8);
        size_t dataOffset = position + kEntryHeaderSize;
        if (bytes.size() - dataOffset < length)
            return false;
        // Grown one by one and not reserved from count, so an absurd count fails at the first
        // missing entry without a huge allocation.
        entries.push_back(ContainerEntry{readBigEndian32(header), readBigEndian32(header + 4),
                                         position, dataOffset, length});
        position = dataOffset + length;
    }
    return true;
}

// No padding follows the data, so an entry may start at an odd offset. Callers have already
// checked that the length fits 32 bits.
std::vector<std::uint8_t> encodeEntry(AEKeyword keyword, DescType type, Bytes data) {
    std::vector<std::uint8_t> entry(kEntryHeaderSize + data.size());
    writeBigEndian32(entry.data(), keyword);
    writeBigEndian32(entry.data() + 4, type);
    writeBigEndian32(entry.data() + 8, static_cast<std::uint32_t>(data.size()));
    std::copy(data.begin(), data.end(), entry.begin() + kEntryHeaderSize);
    return entry;
}

// Expects the Container as parsed before the edit: with 3 entries in it and a delta of +1 it
// writes 4. The count words precede all entries, so their offset holds even after an entry was
// spliced.
OSErr adjustCount(AEDesc& desc, const Container& container, Section section, int delta) {
    size_t offset = countOffset(container.kind, section);
    std::uint8_t word[4];
    writeBigEndian32(word, static_cast<std::uint32_t>(container.entries(section).size() + delta));
    return spliceData(desc, offset, 4, word);
}

// Where an entry added at the end of a section goes; in an event the end of the attributes is also
// the start of the items.
size_t sectionEnd(const Container& container, Section section) {
    return section == Section::Items ? container.itemsEnd : container.attributesEnd;
}

} // namespace

// Returns the first match; later entries with the same keyword are not seen.
std::optional<size_t> Container::find(Section section, AEKeyword keyword) const {
    const auto& list = entries(section);
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].keyword == keyword)
            return i;
    }
    return std::nullopt;
}

// The zero fill already sets every count to 0, so only the magic needs writing. An empty list
// takes 8 bytes, an empty event 12.
std::vector<std::uint8_t> emptyContainer(ContainerKind kind) {
    std::vector<std::uint8_t> bytes(headerSize(kind), 0);
    std::uint32_t magic = kind == ContainerKind::List     ? kListMagic
                          : kind == ContainerKind::Record ? kRecordMagic
                                                          : kEventMagic;
    writeBigEndian32(bytes.data(), magic);
    return bytes;
}

// Looks at the magic alone; the rest may still be broken, which parseContainer finds out.
bool looksLikeContainer(Bytes bytes) {
    return bytes.size() >= 4 && kindOfMagic(readBigEndian32(bytes.data())).has_value();
}

std::optional<Container> parseContainer(Bytes bytes) {
    if (bytes.size() < 4)
        return std::nullopt;
    auto kind = kindOfMagic(readBigEndian32(bytes.data()));
    if (!kind || bytes.size() < headerSize(*kind))
        return std::nullopt;
    Container container{*kind, {}, {}};
    size_t position = headerSize(*kind);
    // Attributes come first, and the items start wherever they end. For a list or record the
    // section is empty and ends right after the header.
    if (*kind == ContainerKind::Event &&
        !readEntries(bytes, position, readBigEndian32(bytes.data() + 4), container.attributes))
        return std::nullopt;
    container.attributesEnd = position;
    std::uint32_t itemCount = readBigEndian32(bytes.data() + countOffset(*kind, Section::Items));
    if (!readEntries(bytes, position, itemCount, container.items))
        return std::nullopt;
    container.itemsEnd = position;
    // Bytes left over after the last item make the whole container invalid.
    if (position != bytes.size())
        return std::nullopt;
    return container;
}

OSErr readContainer(const AEDesc& desc, Container& container) {
    Bytes bytes = dataOf(desc);
    // Separates data that is no container at all from a container with damaged framing. The output
    // is assigned only on success.
    if (!looksLikeContainer(bytes))
        return errAEWrongDataType;
    auto parsed = parseContainer(bytes);
    if (!parsed)
        return errAECorruptData;
    container = std::move(*parsed);
    return noErr;
}

OSErr insertEntry(AEDesc& desc, const Container& container, Section section, size_t index,
                  AEKeyword keyword, DescType type, Bytes data) {
    const auto& list = container.entries(section);
    // Counted from 0; an index equal to the size appends.
    if (index > list.size())
        return errAEIllegalIndex;
    // Both the entry's length and the section's count are stored in 32 bits.
    if (data.size() > std::numeric_limits<std::uint32_t>::max() ||
        list.size() >= std::numeric_limits<std::uint32_t>::max())
        return memFullErr;
    // Encoding copies the data before the descriptor's handle can move.
    auto entry = encodeEntry(keyword, type, data);
    size_t offset = index < list.size() ? list[index].offset : sectionEnd(container, section);
    if (OSErr status = spliceData(desc, offset, 0, entry))
        return status;
    return adjustCount(desc, container, section, +1);
}

OSErr appendEntry(AEDesc& desc, Container& container, AEKeyword keyword, DescType type,
                  Bytes data) {
    // Items are the last section, so appending moves no existing offset and the Container can be
    // updated without parsing again. With itemsEnd at 8 and two bytes of data, the new entry is at
    // 8, its data at 20 and itemsEnd becomes 22.
    size_t offset = container.itemsEnd;
    size_t length = data.size();
    if (OSErr status = insertEntry(desc, container, Section::Items, container.items.size(), keyword,
                                   type, data))
        return status;
    container.items.push_back(
        ContainerEntry{keyword, type, offset, offset + kEntryHeaderSize, length});
    container.itemsEnd = offset + kEntryHeaderSize + length;
    return noErr;
}

OSErr replaceEntry(AEDesc& desc, const Container& container, Section section, size_t index,
                   AEKeyword keyword, DescType type, Bytes data) {
    const auto& list = container.entries(section);
    if (index >= list.size())
        return errAEIllegalIndex;
    if (data.size() > std::numeric_limits<std::uint32_t>::max())
        return memFullErr;
    // Encoded before the splice, as the data may point into this same descriptor.
    auto entry = encodeEntry(keyword, type, data);
    const ContainerEntry& old = list[index];
    // The count stays the same, but a different length shifts every entry after this one.
    return spliceData(desc, old.offset, old.end() - old.offset, entry);
}

OSErr removeEntry(AEDesc& desc, const Container& container, Section section, size_t index) {
    const auto& list = container.entries(section);
    if (index >= list.size())
        return errAEIllegalIndex;
    const ContainerEntry& old = list[index];
    // Removes header and data together, then lowers the count that is still recorded in the
    // Container.
    if (OSErr status = spliceData(desc, old.offset, old.end() - old.offset, {}))
        return status;
    return adjustCount(desc, container, section, -1);
}

// The entry must come from a parse of the descriptor's current data, since its offsets are applied
// to it directly.
OSErr entryToDescriptor(const AEDesc& desc, const ContainerEntry& entry, AEDesc& result) {
    return makeDescriptor(entry.type, entry.data(dataOf(desc)), result);
}

} // namespace AE
