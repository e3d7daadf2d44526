/*
 * Parses flavor records into items and answers look-ups over them. mBytes holds the raw records,
 * and a Flavor keeps offsets into it that type and data turn back into views. append fills the
 * item list, the map from identifier to position and the flavor index in step; they must agree,
 * since look-ups go from the map or index straight to a position in the list.
 */
#include "PasteboardContents.h"

bool PasteboardContents::append(std::span<const UInt8> records) {
    std::size_t base = mBytes.size();
    mBytes.insert(mBytes.end(), records.begin(), records.end());
    // Parsing runs over the copy in mBytes, from the first new byte, so the pointers in a record
    // can be turned into offsets. Offsets are kept because a later append may move the buffer.
    std::span<const UInt8> rest(mBytes.data() + base, records.size());
    while (!rest.empty()) {
        PasteboardFormat::Record record;
        std::optional<std::size_t> taken = PasteboardFormat::decodeRecord(rest, record);
        if (!taken)
            return false;
        auto offsetOf = [&](const void* p) {
            return static_cast<std::size_t>(static_cast<const UInt8*>(p) - mBytes.data());
        };
        Flavor flavor{record.flags, offsetOf(record.type.data()), record.type.size(),
                      offsetOf(record.data.data()), record.data.size()};
        // The position offered is the one a new item would get; a known identifier keeps its own.
        // Records for items 7, 9 and 7 go to positions 0, 1 and 0.
        auto [entry, isNew] = mIndexByID.try_emplace(record.itemID, mItems.size());
        if (isNew)
            mItems.push_back(Item{record.itemID, {}});
        Item& item = mItems[entry->second];
        UInt64 hash = PasteboardFlavorIndex::hash(item.id, record.type);
        if (findFlavor(entry->second, record.type, hash))
            return false;
        // The size of item.flavors is the position the flavor is about to take, so this must come
        // before the push_back. The duplicate check comes earlier still, or the flavor would find
        // itself.
        mFlavorIndex.insert(
            hash, {static_cast<UInt32>(entry->second), static_cast<UInt32>(item.flavors.size())});
        item.flavors.push_back(flavor);
        rest = rest.subspan(*taken);
    }
    return true;
}

void PasteboardContents::clear() {
    mBytes.clear();
    mItems.clear();
    mIndexByID.clear();
    mFlavorIndex.clear();
}

const PasteboardContents::Item* PasteboardContents::findItem(UInt64 id) const {
    auto entry = mIndexByID.find(id);
    return entry == mIndexByID.end() ? nullptr : &mItems[entry->second];
}

const PasteboardContents::Flavor* PasteboardContents::findFlavor(const Item& item,
                                                                 std::string_view type) const {
    // The position is worked out from the address, so item must be an element of mItems and not a
    // copy.
    auto itemIndex = static_cast<std::size_t>(&item - mItems.data());
    return findFlavor(itemIndex, type, PasteboardFlavorIndex::hash(item.id, type));
}

const PasteboardContents::Flavor*
PasteboardContents::findFlavor(std::size_t itemIndex, std::string_view type, UInt64 hash) const {
    const std::vector<Flavor>& flavors = mItems[itemIndex].flavors;
    std::optional<PasteboardFlavorIndex::Place> place =
        mFlavorIndex.find(hash, [&](PasteboardFlavorIndex::Place candidate) {
            return candidate.item == itemIndex && this->type(flavors[candidate.flavor]) == type;
        });
    return place ? &flavors[place->flavor] : nullptr;
}

std::string_view PasteboardContents::type(const Flavor& flavor) const {
    // The view points into mBytes and is good until the next append or clear.
    return {reinterpret_cast<const char*>(mBytes.data()) + flavor.typeOffset, flavor.typeLength};
}

std::span<const UInt8> PasteboardContents::data(const Flavor& flavor) const {
    return {mBytes.data() + flavor.dataOffset, flavor.dataLength};
}
