// fuzz-ae-flat: the input as a flattened descriptor from another process.
#include "DescriptorChecks.h"
#include "Require.h"

#include "CarbonCore/MacErrors.h"

#include <cstddef>
#include <cstdint>

// Unflattens the input and demands either a null descriptor or an exact round trip to the same
// bytes, then coerces an accepted descriptor to five types and checks that each successful result
// can be sent on.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Starts with a type other than typeNull, so a refusal that leaves the output alone is
    // noticed.
    AEDesc desc{'junk', nullptr};
    OSStatus status = AEUnflattenDesc(data, static_cast<Size>(size), &desc);
    if (status != noErr) {
        Require(desc.descriptorType == typeNull && desc.dataHandle == nullptr,
                "a refused buffer gives the null descriptor");
        return 0;
    }
    Require(Flattened(desc) == std::vector<std::uint8_t>(data, data + size),
            "a descriptor flattens to the bytes it came from");
    RequireItemsTravel(desc);

    // What the coercions make of it can be sent on.
    for (DescType type : {typeAEList, typeAERecord, typeChar, typeUnicodeText, typeSInt32}) {
        AEDesc coerced{typeNull, nullptr};
        if (AECoerceDesc(&desc, type, &coerced) == noErr)
            Require(Travels(coerced), "a coerced descriptor arrives whole");
        AEDisposeDesc(&coerced);
    }
    AEDisposeDesc(&desc);
    return 0;
}
