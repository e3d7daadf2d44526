/*
 * Compares Apple Event descriptors by type and bytes, and checks that they survive flattening and
 * unflattening. RequireItemsTravel reads the items out of a container one by one, sends each
 * through Travels and into a fresh list, then calls itself on that item. Flattened and the item
 * walk abort through Require when a property breaks, while Travels returns false and leaves the
 * verdict to its caller.
 */
#include "DescriptorChecks.h"
#include "Require.h"

#include "CarbonCore/MacErrors.h"

std::vector<std::uint8_t> DataOf(const AEDesc& desc) {
    std::vector<std::uint8_t> data(static_cast<std::size_t>(AEGetDescDataSize(&desc)));
    AEGetDescData(&desc, data.data(), static_cast<Size>(data.size()));
    return data;
}

bool SameDescriptor(const AEDesc& a, const AEDesc& b) {
    return a.descriptorType == b.descriptorType && DataOf(a) == DataOf(b);
}

std::vector<std::uint8_t> Flattened(const AEDesc& desc) {
    std::vector<std::uint8_t> flat(static_cast<std::size_t>(AESizeOfFlattenedDesc(&desc)));
    Size written = 0;
    Require(AEFlattenDesc(&desc, reinterpret_cast<Ptr>(flat.data()), static_cast<Size>(flat.size()),
                          &written) == noErr &&
                written == static_cast<Size>(flat.size()),
            "a descriptor flattens into the size it asks for");
    return flat;
}

bool Travels(const AEDesc& desc) {
    std::vector<std::uint8_t> flat = Flattened(desc);
    AEDesc received{typeNull, nullptr};
    if (AEUnflattenDesc(flat.data(), static_cast<Size>(flat.size()), &received) != noErr)
        return false;
    bool same = SameDescriptor(desc, received);
    AEDisposeDesc(&received);
    return same;
}

void RequireItemsTravel(const AEDesc& desc) {
    long count = 0;
    // A descriptor that can't be counted ends the recursion. An empty list counts zero, so it
    // skips the loop and still has its empty copy checked.
    if (AECountItems(&desc, &count) != noErr)
        return;
    AEDescList copy{typeNull, nullptr};
    Require(AECreateList(nullptr, 0, false, &copy) == noErr, "a list is made");
    for (long index = 1; index <= count; ++index) {
        AEDesc item{typeNull, nullptr};
        Require(AEGetNthDesc(&desc, index, typeWildCard, nullptr, &item) == noErr,
                "every item counted is read");
        Require(Travels(item), "every item read out arrives whole");
        // Index 0 appends, so after pass n the copy holds n items and the one just put is read
        // back at index n.
        Require(AEPutDesc(&copy, 0, &item) == noErr, "an item read out is put into a list");
        AEDesc back{typeNull, nullptr};
        Require(AEGetNthDesc(&copy, index, typeWildCard, nullptr, &back) == noErr &&
                    SameDescriptor(item, back),
                "an item put into a list reads back equal");
        AEDisposeDesc(&back);
        RequireItemsTravel(item);
        AEDisposeDesc(&item);
    }
    Require(Travels(copy), "a list of items read out arrives whole");
    AEDisposeDesc(&copy);
}
