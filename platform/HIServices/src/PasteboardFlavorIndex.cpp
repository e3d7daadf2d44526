/*
 * Fills and grows a hash table that searches slot by slot from the place its hash gives. The size
 * is a power of two, so a mask can stand for the remainder. Single entries are never removed,
 * which is why find may stop at the first empty slot.
 */
#include "PasteboardFlavorIndex.h"

#include <algorithm>
#include <functional>

UInt64 PasteboardFlavorIndex::hash(UInt64 itemID, std::string_view type) {
    return std::hash<std::string_view>{}(type) ^ (itemID * 0x9E3779B97F4A7C15u);
}

void PasteboardFlavorIndex::insert(UInt64 hash, Place place) {
    // At most half full, so that a search soon meets an empty slot.
    if (2 * (mCount + 1) > mSlots.size()) {
        std::vector<Slot> old = std::move(mSlots);
        // With 16 slots the ninth entry makes 18 > 16 and doubles the table to 32. The old slots
        // are placed anew because the wider mask can send them elsewhere.
        mSlots.assign(std::max<std::size_t>(16, 2 * old.size()), Slot{0, {kEmpty, kEmpty}});
        for (const Slot& slot : old) {
            if (slot.place.item != kEmpty)
                put(slot);
        }
    }
    put(Slot{hash, place});
    ++mCount;
}

void PasteboardFlavorIndex::put(const Slot& slot) {
    std::size_t at = slot.hash & (mSlots.size() - 1);
    while (mSlots[at].place.item != kEmpty)
        at = (at + 1) & (mSlots.size() - 1);
    mSlots[at] = slot;
}

void PasteboardFlavorIndex::clear() {
    mSlots.clear();
    mCount = 0;
}
