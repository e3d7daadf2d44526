// fuzz-sidecar: the input as an item's AppleDouble sidecar.
#include "AppleDouble.h"
#include "Require.h"

#include "CarbonCore/MacErrors.h"

#include <cstddef>
#include <cstdint>

namespace {

AppleDouble::Sidecar Untouched() {
    AppleDouble::Sidecar sidecar;
    sidecar.finderInfo[0] = 'F';
    sidecar.attributes.push_back({"com.example.kept", 1, {1, 2, 3}});
    sidecar.resourceFork = {4, 5, 6};
    return sidecar;
}

// What the writer keeps of a sidecar: Finder information and the resource fork take two of the
// fifteen descriptors, and other entries beyond what is left can't be written.
AppleDouble::Sidecar writable(AppleDouble::Sidecar sidecar) {
    constexpr std::size_t kOtherEntries = AppleDouble::kMaxEntries - 2;
    if (sidecar.otherEntries.size() > kOtherEntries)
        sidecar.otherEntries.resize(kOtherEntries);
    return sidecar;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    AppleDouble::Sidecar read = Untouched();
    OSErr status = AppleDouble::Parse({data, size}, read);
    if (status != noErr) {
        Require(status == ioErr, "a malformed sidecar gives ioErr");
        Require(read == Untouched(), "a malformed sidecar leaves the output untouched");
        return 0;
    }
    std::vector<UInt8> written = AppleDouble::Serialize(read);
    AppleDouble::Sidecar again;
    Require(AppleDouble::Parse(written, again) == noErr, "a written sidecar reads back");
    Require(again == writable(read), "a written sidecar reads back equal");
    Require(AppleDouble::Serialize(again) == written, "writing what was read back changes nothing");
    return 0;
}
