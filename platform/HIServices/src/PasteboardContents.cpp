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
        if (findFlavor(item, record.type))
            return false;
        item.flavors.push_back(flavor);
        rest = rest.subspan(*taken);
    }
    return true;
}

void PasteboardContents::clear() {
    m_bytes.clear();
    m_items.clear();
    m_indexByID.clear();
}

const PasteboardContents::Item* PasteboardContents::findItem(UInt64 id) const {
    auto entry = m_indexByID.find(id);
    return entry == m_indexByID.end() ? nullptr : &m_items[entry->second];
}

const PasteboardContents::Flavor* PasteboardContents::findFlavor(const Item& item,
                                                                 std::string_view type) const {
    for (const Flavor& flavor : item.flavors) {
        if (this->type(flavor) == type)
            return &flavor;
    }
    return nullptr;
}

std::string_view PasteboardContents::type(const Flavor& flavor) const {
    return {reinterpret_cast<const char*>(m_bytes.data()) + flavor.typeOffset, flavor.typeLength};
}

std::span<const UInt8> PasteboardContents::data(const Flavor& flavor) const {
    return {m_bytes.data() + flavor.dataOffset, flavor.dataLength};
}
