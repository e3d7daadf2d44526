/*
 * Converts between the bytes of an AppleDouble file and a Sidecar. Parse reads the whole
 * descriptor table first, checking bounds, duplicates and overlaps, and then copies out the
 * entries, so the copying can rely on those checks. Serialize works out the offsets, writes the
 * header, leaves room for the table and fills in the descriptors as the data follows. Extended
 * attributes are nested inside the Finder information entry but use offsets counted from the start
 * of the file, which ties their layout to that of the file around them.
 */
#include "AppleDouble.h"
#include "BigEndian.h"

#include "CarbonCore/MacErrors.h"

#include <algorithm>
#include <cstring>

namespace AppleDouble {

namespace {

constexpr std::size_t kHeaderSize = 26;
constexpr std::size_t kDescriptorSize = 12;
// Sixteen characters; the terminating NUL is not part of the field, so Serialize copies exactly
// 16.
constexpr char kFiller[] = "Mac OS X        ";

// The extended-attribute area Mac OS X keeps after the Finder information, inside the Finder
// information entry: two bytes of padding, then this header, then the attribute entries.
constexpr UInt32 kAttrMagic = 'ATTR';
constexpr std::size_t kAttrPadding = 2;
constexpr std::size_t kAttrHeaderSize = 36;
constexpr std::size_t kAttrEntryFixedSize = 11; // offset, length, flags, name length

struct Descriptor {
    UInt32 id;
    UInt32 offset;
    UInt32 length;

    // Summed in 64 bits: offset 0xFFFFFFFF with length 1 would wrap to 0 in 32 bits and pass the
    // bounds check.
    UInt64 end() const { return UInt64{offset} + length; }
};

std::size_t roundUpTo4(std::size_t n) {
    return (n + 3) & ~std::size_t{3};
}

// Ranges are half-open, so 50 to 120 and 120 to 200 touch without overlapping. An empty entry
// covers no bytes and may share an offset with another.
bool overlap(const Descriptor& a, const Descriptor& b) {
    if (a.length == 0 || b.length == 0)
        return false;
    return a.offset < b.end() && b.offset < a.end();
}

OSErr readDescriptors(std::span<const UInt8> bytes, std::vector<Descriptor>& out) {
    if (bytes.size() < kHeaderSize)
        return ioErr;
    if (BigEndian::Read32(&bytes[0]) != kMagic || BigEndian::Read32(&bytes[4]) != kVersion)
        return ioErr;
    std::size_t count = BigEndian::Read16(&bytes[24]);
    if (count > kMaxEntries)
        return ioErr;
    // Two entries give 26 + 24 = 50. The table must fit before its descriptors are read, and entry
    // data must start at or after its end.
    std::size_t tableEnd = kHeaderSize + kDescriptorSize * count;
    if (tableEnd > bytes.size())
        return ioErr;
    for (std::size_t i = 0; i < count; ++i) {
        const UInt8* p = &bytes[kHeaderSize + kDescriptorSize * i];
        Descriptor entry{BigEndian::Read32(p), BigEndian::Read32(p + 4), BigEndian::Read32(p + 8)};
        if (entry.offset < tableEnd || entry.end() > bytes.size())
            return ioErr;
        // Comparing with the earlier entries covers every pair. Unique IDs also mean that Parse
        // meets at most one Finder information entry and one resource fork.
        for (const Descriptor& earlier : out) {
            if (earlier.id == entry.id || overlap(earlier, entry))
                return ioErr;
        }
        out.push_back(entry);
    }
    return noErr;
}

// Reads the 'ATTR' area of a Finder information entry, when there is one. Attribute offsets are
// absolute file offsets; each value must lie inside the entry.
OSErr readAttributes(std::span<const UInt8> bytes, const Descriptor& entry,
                     std::vector<ExtendedAttribute>& out) {
    std::size_t header = entry.offset + kFinderInfoSize + kAttrPadding;
    std::size_t end = entry.end();
    // An entry too short for the area, or without its magic number, holds no attributes and is no
    // error.
    if (header + kAttrHeaderSize > end || BigEndian::Read32(&bytes[header]) != kAttrMagic)
        return noErr;
    std::size_t count = BigEndian::Read16(&bytes[header + 34]);
    std::size_t cursor = header + kAttrHeaderSize;
    for (std::size_t i = 0; i < count; ++i) {
        if (cursor + kAttrEntryFixedSize > end)
            return ioErr;
        UInt32 valueOffset = BigEndian::Read32(&bytes[cursor]);
        UInt32 valueLength = BigEndian::Read32(&bytes[cursor + 4]);
        UInt16 flags = BigEndian::Read16(&bytes[cursor + 8]);
        std::size_t nameLength = bytes[cursor + 10];
        std::size_t nameStart = cursor + kAttrEntryFixedSize;
        // The stored length includes the name's NUL, so 0 is damage, and nameLength - 1 below
        // would wrap.
        if (nameLength == 0 || nameStart + nameLength > end)
            return ioErr;
        if (valueOffset < entry.offset || UInt64{valueOffset} + valueLength > end)
            return ioErr;
        const char* name = reinterpret_cast<const char*>(&bytes[nameStart]);
        ExtendedAttribute attribute;
        attribute.name.assign(name, strnlen(name, nameLength - 1));
        attribute.flags = flags;
        attribute.value.assign(bytes.begin() + valueOffset,
                               bytes.begin() + valueOffset + valueLength);
        out.push_back(std::move(attribute));
        // Entries are padded to 4 bytes: the name "com.a" takes 11 + 6 = 17, rounded to 20. The
        // cursor may pass the end here; the next round checks it before reading.
        cursor += roundUpTo4(kAttrEntryFixedSize + nameLength);
    }
    return noErr;
}

std::span<const UInt8> entryContents(std::span<const UInt8> bytes, const Descriptor& entry) {
    return bytes.subspan(entry.offset, entry.length);
}

// Appends to a vector that holds the file from its first byte, since out.size() serves as the file
// offset. Sizes are added up first because the entries come before the values they point to.
void appendAttributeArea(std::vector<UInt8>& out, const std::vector<ExtendedAttribute>& attributes,
                         UInt32 resourceForkOffset) {
    std::size_t headerOffset = out.size();
    std::size_t entriesSize = 0;
    std::size_t dataLength = 0;
    for (const ExtendedAttribute& attribute : attributes) {
        entriesSize += roundUpTo4(kAttrEntryFixedSize + attribute.name.size() + 1);
        dataLength += attribute.value.size();
    }
    // With the header at 84 and one attribute named "com.a", the values start at 84 + 36 + 20 =
    // 140.
    std::size_t dataStart = headerOffset + kAttrHeaderSize + entriesSize;

    BigEndian::Append32(out, kAttrMagic);
    BigEndian::Append32(out, 0); // debug tag
    BigEndian::Append32(out, resourceForkOffset);
    BigEndian::Append32(out, static_cast<UInt32>(dataStart));
    BigEndian::Append32(out, static_cast<UInt32>(dataLength));
    out.resize(out.size() + 12); // reserved
    BigEndian::Append16(out, 0); // flags
    BigEndian::Append16(out, static_cast<UInt16>(attributes.size()));

    std::size_t valueOffset = dataStart;
    for (const ExtendedAttribute& attribute : attributes) {
        std::size_t entryStart = out.size();
        BigEndian::Append32(out, static_cast<UInt32>(valueOffset));
        BigEndian::Append32(out, static_cast<UInt32>(attribute.value.size()));
        BigEndian::Append16(out, attribute.flags);
        out.push_back(static_cast<UInt8>(attribute.name.size() + 1));
        out.insert(out.end(), attribute.name.begin(), attribute.name.end());
        out.push_back(0);
        out.resize(entryStart + roundUpTo4(out.size() - entryStart));
        // Values follow one another without padding, in the order of their entries, so adding the
        // length gives the next offset.
        valueOffset += attribute.value.size();
    }
    for (const ExtendedAttribute& attribute : attributes)
        out.insert(out.end(), attribute.value.begin(), attribute.value.end());
}

// Must agree with what appendAttributeArea writes, as Serialize derives the Finder information
// entry's length and the later offsets from it before writing.
std::size_t attributeAreaSize(const std::vector<ExtendedAttribute>& attributes) {
    std::size_t size = kAttrHeaderSize;
    for (const ExtendedAttribute& attribute : attributes)
        size +=
            roundUpTo4(kAttrEntryFixedSize + attribute.name.size() + 1) + attribute.value.size();
    return size;
}

void writeDescriptor(std::vector<UInt8>& out, std::size_t index, const Descriptor& entry) {
    UInt8* p = &out[kHeaderSize + kDescriptorSize * index];
    BigEndian::Write32(p, entry.id);
    BigEndian::Write32(p + 4, entry.offset);
    BigEndian::Write32(p + 8, entry.length);
}

} // namespace

bool Sidecar::isEmpty() const {
    // Finder information made up of zeros counts as none.
    bool noFinderInfo =
        std::all_of(finderInfo.begin(), finderInfo.end(), [](UInt8 byte) { return byte == 0; });
    return noFinderInfo && attributes.empty() && resourceFork.empty() && otherEntries.empty();
}

OSErr Parse(std::span<const UInt8> bytes, Sidecar& out) {
    std::vector<Descriptor> descriptors;
    if (OSErr status = readDescriptors(bytes, descriptors); status != noErr)
        return status;

    Sidecar sidecar;
    for (const Descriptor& entry : descriptors) {
        std::span<const UInt8> contents = entryContents(bytes, entry);
        switch (entry.id) {
        case kFinderInfoEntryID: {
            // Writers that know nothing of attributes may store fewer than 32 bytes; the rest
            // reads as zeros.
            std::size_t length = std::min(contents.size(), kFinderInfoSize);
            std::copy_n(contents.begin(), length, sidecar.finderInfo.begin());
            if (OSErr status = readAttributes(bytes, entry, sidecar.attributes); status != noErr)
                return status;
            break;
        }
        case kResourceForkEntryID:
            sidecar.resourceFork.assign(contents.begin(), contents.end());
            break;
        default:
            sidecar.otherEntries.push_back({entry.id, {contents.begin(), contents.end()}});
            break;
        }
    }
    // Assigned at the end, so a damaged attribute leaves the caller's Sidecar untouched.
    out = std::move(sidecar);
    return noErr;
}

std::vector<UInt8> Serialize(const Sidecar& sidecar) {
    // Finder information and the resource fork always take two of the fifteen descriptors; other
    // entries beyond what is left can't be kept.
    std::span<const OpaqueEntry> otherEntries(sidecar.otherEntries);
    otherEntries = otherEntries.first(std::min(otherEntries.size(), kMaxEntries - 2));
    std::size_t entryCount = 2 + otherEntries.size();
    // With no other entries and no attributes, the start is 26 + 24 = 50 and the end 50 + 32 + 2 +
    // 36 = 120. The 2 padding bytes put the attribute header at a multiple of 4, here 84.
    std::size_t finderInfoOffset = kHeaderSize + kDescriptorSize * entryCount;
    std::size_t finderInfoEnd =
        finderInfoOffset + kFinderInfoSize + kAttrPadding + attributeAreaSize(sidecar.attributes);
    std::size_t resourceForkOffset = finderInfoEnd;
    // The attribute header stores the fork's offset, so it is needed before the entries in between
    // are written.
    for (const OpaqueEntry& entry : otherEntries)
        resourceForkOffset += entry.bytes.size();

    std::vector<UInt8> out;
    BigEndian::Append32(out, kMagic);
    BigEndian::Append32(out, kVersion);
    out.insert(out.end(), kFiller, kFiller + 16);
    BigEndian::Append16(out, static_cast<UInt16>(entryCount));
    // Zeroed room for the table; writeDescriptor fills it in as the data is appended, and needs it
    // to be there already.
    out.resize(finderInfoOffset);

    out.insert(out.end(), sidecar.finderInfo.begin(), sidecar.finderInfo.end());
    out.resize(out.size() + kAttrPadding);
    appendAttributeArea(out, sidecar.attributes, static_cast<UInt32>(resourceForkOffset));
    writeDescriptor(out, 0,
                    {kFinderInfoEntryID, static_cast<UInt32>(finderInfoOffset),
                     static_cast<UInt32>(finderInfoEnd - finderInfoOffset)});

    std::size_t index = 1;
    for (const OpaqueEntry& entry : otherEntries) {
        writeDescriptor(
            out, index++,
            {entry.id, static_cast<UInt32>(out.size()), static_cast<UInt32>(entry.bytes.size())});
        out.insert(out.end(), entry.bytes.begin(), entry.bytes.end());
    }
    // The fork comes last in table and file, and has a descriptor even when empty. No padding lies
    // between the entries, so this offset equals resourceForkOffset.
    writeDescriptor(out, index,
                    {kResourceForkEntryID, static_cast<UInt32>(out.size()),
                     static_cast<UInt32>(sidecar.resourceFork.size())});
    out.insert(out.end(), sidecar.resourceFork.begin(), sidecar.resourceFork.end());
    return out;
}

} // namespace AppleDouble
