// The stored form of one pasteboard: a fixed header, then one record per flavor in the order
// the flavors were put. All numbers are little-endian.
//
//   header  'TDPB'  version (u32)  storeID  generation  ownerToken  recordsLength (u64 each)
//   record  itemID (u64)  flags (u32)  typeLength (u32)  dataLength (u32)  type  data
//
// Flavors are only ever appended after the records and counted into recordsLength, so a state
// of the store is named by its header alone.
#pragma once

#include "CarbonCore/MacTypes.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace PasteboardFormat {

inline constexpr std::size_t kHeaderSize = 40;
inline constexpr std::size_t kRecordHeaderSize = 20;
inline constexpr UInt32 kMaxFlavorTypeLength = 1024;
// The most a stored pasteboard may take, header included: far above what a Cut of ten
// thousand items needs (about 2 MB), and little enough that a reader never stalls on it.
inline constexpr UInt64 kMaxStoreSize = 64ull << 20;

struct Header {
    // Chosen at random when the store is first cleared; 0 for a store never written.
    UInt64 storeID = 0;
    // How many times the store was cleared.
    UInt64 generation = 0;
    // The reference that cleared it last, and so may put flavors.
    UInt64 ownerToken = 0;
    // Bytes of flavor records after the header.
    UInt64 recordsLength = 0;

    bool operator==(const Header&) const = default;
};

std::array<UInt8, kHeaderSize> encodeHeader(const Header& header);
// Nothing when the bytes are not a header this version writes.
std::optional<Header> decodeHeader(std::span<const UInt8, kHeaderSize> bytes);

struct Record {
    UInt64 itemID = 0;
    UInt32 flags = 0;
    std::string_view type;
    std::span<const UInt8> data;
};

// Nothing when the record is one that decodeRecord would refuse, or its data is too long to
// store.
std::optional<std::vector<UInt8>> encodeRecord(const Record& record);

// Reads the record at the front of bytes into record (whose views point into bytes) and gives
// the number of bytes it took; nothing when the record is cut short, names item 0, or has an
// empty, overlong or non-UTF-8 type.
std::optional<std::size_t> decodeRecord(std::span<const UInt8> bytes, Record& record);

} // namespace PasteboardFormat
