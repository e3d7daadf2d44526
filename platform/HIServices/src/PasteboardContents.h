// The items of one state of a pasteboard, parsed from its flavor records, with look-ups by
// position, by identifier and of an item's flavor by type that take constant time, so that
// parsing n records costs time linear in n however they are spread over items.
#pragma once

#include "PasteboardFlavorIndex.h"
#include "PasteboardFormat.h"

#include <string_view>
#include <unordered_map>
#include <vector>

class PasteboardContents {
  public:
    struct Flavor {
        UInt32 flags;
        std::size_t typeOffset;
        std::size_t typeLength;
        std::size_t dataOffset;
        std::size_t dataLength;
    };
    struct Item {
        UInt64 id;
        std::vector<Flavor> flavors;
    };

    // Parses the records and adds their flavors. False when the records are malformed or put a
    // flavor type twice on one item; the contents are then unusable until cleared.
    bool append(std::span<const UInt8> records);
    void clear();

    std::size_t itemCount() const { return mItems.size(); }
    // index is 0-based.
    const Item& itemAt(std::size_t index) const { return mItems[index]; }
    const Item* findItem(UInt64 id) const;
    const Flavor* findFlavor(const Item& item, std::string_view type) const;

    std::string_view type(const Flavor& flavor) const;
    std::span<const UInt8> data(const Flavor& flavor) const;

    // The record bytes parsed so far, in the order of the store.
    std::span<const UInt8> bytes() const { return mBytes; }

  private:
    const Flavor* findFlavor(std::size_t itemIndex, std::string_view type, UInt64 hash) const;

    std::vector<UInt8> mBytes;
    std::vector<Item> mItems;
    std::unordered_map<UInt64, std::size_t> mIndexByID;
    PasteboardFlavorIndex mFlavorIndex;
};
