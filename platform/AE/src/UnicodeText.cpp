/*
 * Copies UTF-16 code units to and from raw bytes unchanged: neither direction swaps bytes, checks
 * surrogates or adds a terminator.
 */
#include "UnicodeText.h"

#include <cstring>

namespace AE {

std::optional<std::u16string> unitsOfUnicodeText(Bytes bytes) {
    // Five bytes would leave half a unit over.
    if (bytes.size() % 2)
        return std::nullopt;
    std::u16string units(bytes.size() / 2, u'\0');
    if (!units.empty())
        std::memcpy(units.data(), bytes.data(), bytes.size());
    return units;
}

std::vector<std::uint8_t> unicodeTextOfUnits(std::u16string_view units) {
    std::vector<std::uint8_t> bytes(units.size() * sizeof(char16_t));
    if (!bytes.empty())
        std::memcpy(bytes.data(), units.data(), bytes.size());
    return bytes;
}

} // namespace AE
