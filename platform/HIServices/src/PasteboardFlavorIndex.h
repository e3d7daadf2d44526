// Every flavor of a pasteboard's items, found by item and type: a table of open addressing
// whose 16-byte slots hold a hash of the item's identifier and the type with the flavor's
// place, so that a look-up mostly touches one cache line. Parsing n flavors, each checked
// against those before it, then costs time linear in n even when they all belong to one item.
#pragma once

#include "CarbonCore/MacTypes.h"

#include <optional>
#include <string_view>
#include <vector>

class PasteboardFlavorIndex {
  public:
    struct Place {
        UInt32 item;
        UInt32 flavor;
    };

    static UInt64 hash(UInt64 itemID, std::string_view type);

    // The place of the flavor with that hash that isFlavor accepts (a hash may be shared).
    template <typename IsFlavor> std::optional<Place> find(UInt64 hash, IsFlavor isFlavor) const {
        if (mSlots.empty())
            return std::nullopt;
        for (std::size_t at = hash & (mSlots.size() - 1);; at = (at + 1) & (mSlots.size() - 1)) {
            const Slot& slot = mSlots[at];
            if (slot.place.item == kEmpty)
                return std::nullopt;
            if (slot.hash == hash && isFlavor(slot.place))
                return slot.place;
        }
    }
    void insert(UInt64 hash, Place place);
    void clear();

  private:
    static constexpr UInt32 kEmpty = 0xFFFFFFFF;
    struct Slot {
        UInt64 hash;
        Place place;
    };

    // Places the slot in the table, which has room for it.
    void put(const Slot& slot);

    std::vector<Slot> mSlots;
    std::size_t mCount{0};
};
