// fuzz-icns: the input as 'icns' icon family data, as a custom icon brings it.
#include "IconFamily.h"
#include "IconRefData.h"
#include "Require.h"

#include "CarbonCore/MacErrors.h"
#include "CarbonCore/MacMemory.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<UInt8> bytes(data, data + size);
    std::optional<std::vector<IconFamily::Element>> elements = IconFamily::Decode(bytes);
    IconRef icon = NewIconRefFromFamily(bytes);
    // The decoder's verdict settles what the icon maker must do: the two have to refuse the same
    // inputs.
    if (!elements) {
        Require(icon == nullptr, "a malformed family makes no icon");
        return 0;
    }
    // The family is as long as its header says; what follows is not part of it.
    std::size_t length = std::size_t{data[4]} << 24 | std::size_t{data[5]} << 16 |
                         std::size_t{data[6]} << 8 | data[7];
    // Bytes 4 to 7 are read high byte first, so 00 00 01 08 gives a length of 264. The range
    // relies on Decode accepting only input that holds a whole header and at least that many
    // bytes.
    Require(IconFamily::Encode(*elements) == std::vector<UInt8>(data, data + length),
            "a family written from its elements is the same bytes");
    for (const IconFamily::Element& element : *elements)
        Require(IconFamily::PNGEdge(element.data) >= 0, "a PNG's edge is never negative");

    Require(icon != nullptr, "a well-formed family makes an icon");
    IconFamilyHandle family = nullptr;
    Require(IconRefToIconFamily(icon, kSelectorAllAvailableData, &family) == noErr,
            "an icon made from a family gives one");
    Handle handle = reinterpret_cast<Handle>(family);
    // Unlike the check on Encode, this one compares the whole input, so bytes past the header's
    // length must come back from the icon too.
    Require(GetHandleSize(handle) == static_cast<Size>(size) &&
                std::memcmp(*handle, data, size) == 0,
            "an icon gives back the family it was made from");
    // The handle is the caller's own copy, so it is disposed of apart from the icon's reference.
    DisposeHandle(handle);
    ReleaseIconRef(icon);
    return 0;
}
