#include "PasteboardContents.h"

bool PasteboardContents::append(std::span<const UInt8> records) {
    std::size_t base = m_bytes.size();
    m_bytes.insert(m_bytes.end(), records.begin(), records.end());
    std::span<const UInt8> rest(m_bytes.data() + base, records.size());
    while (!rest.empty()) {
        PasteboardFormat::Record record;
        std::optional<std::size_t> taken = PasteboardFormat::decodeRecord(rest, record);
        if (!taken)
            return false;
        auto offsetOf = [&](const void* p) {
            return static_cast<std::size_t>(static_cast<const UInt8*>(p) - m_bytes.data());
        };
        Flavor flavor{record.flags, offsetOf(record.type.data()), record.type.size(),
                      offsetOf(record.data.data()), record.data.size()};
        auto [entry, isNew] = m_indexByID.try_emplace(record.itemID, m_items.size());
        if (isNew)
            m_items.push_back(Item{record.itemID, {}});
        Item& item = m_items[entry->second];
        UInt64 hash = PasteboardFlavorIndex::hash(item.id, record.type);
        if (findFlavor(entry->second, record.type, hash))
            return false;
        m_flavorIndex.insert(
            hash, {static_cast<UInt32>(entry->second), static_cast<UInt32>(item.flavors.size())});
        item.flavors.push_back(flavor);
        rest = rest.subspan(*taken);
    }
    return true;
}

void PasteboardContents::clear() {
    m_bytes.clear();
    m_items.clear();
    m_indexByID.clear();
    m_flavorIndex.clear();
}

const PasteboardContents::Item* PasteboardContents::findItem(UInt64 id) const {
    auto entry = m_indexByID.find(id);
    return entry == m_indexByID.end() ? nullptr : &m_items[entry->second];
}

const PasteboardContents::Flavor* PasteboardContents::findFlavor(const Item& item,
                                                                 std::string_view type) const {
    auto itemIndex = static_cast<std::size_t>(&item - m_items.data());
    return findFlavor(itemIndex, type, PasteboardFlavorIndex::hash(item.id, type));
}

const PasteboardContents::Flavor*
PasteboardContents::findFlavor(std::size_t itemIndex, std::string_view type, UInt64 hash) const {
    const std::vector<Flavor>& flavors = m_items[itemIndex].flavors;
    std::optional<PasteboardFlavorIndex::Place> place =
        m_flavorIndex.find(hash, [&](PasteboardFlavorIndex::Place candidate) {
            return candidate.item == itemIndex && this->type(flavors[candidate.flavor]) == type;
        });
    return place ? &flavors[place->flavor] : nullptr;
}

std::string_view PasteboardContents::type(const Flavor& flavor) const {
    return {reinterpret_cast<const char*>(m_bytes.data()) + flavor.typeOffset, flavor.typeLength};
}

std::span<const UInt8> PasteboardContents::data(const Flavor& flavor) const {
    return {m_bytes.data() + flavor.dataOffset, flavor.dataLength};
}
