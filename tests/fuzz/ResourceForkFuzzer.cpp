// fuzz-resource-fork: the input as a resource fork, read and written by the fork format alone.
#include "Require.h"
#include "ResourceFork.h"

#include "CarbonCore/MacErrors.h"

#include <cstddef>
#include <cstdint>
#include <utility>

using ResourceFork::Resource;

namespace {

const std::vector<Resource> kUntouched = {{'keep', 1, std::string("kept"), 0, {1, 2, 3}}};

bool sortedAndUnique(const std::vector<Resource>& resources) {
    for (std::size_t i = 1; i < resources.size(); ++i) {
        const Resource& a = resources[i - 1];
        const Resource& b = resources[i];
        if (std::pair(a.type, a.id) >= std::pair(b.type, b.id))
            return false;
    }
    return true;
}

// What a written fork says of the resources read: the same ones, the changed bit cleared.
std::vector<Resource> asWritten(std::vector<Resource> resources) {
    for (Resource& resource : resources)
        resource.attributes &= ~ResourceFork::kResChangedAttribute;
    return resources;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<Resource> read = kUntouched;
    OSErr status = ResourceFork::Parse({data, size}, read);
    if (status != noErr) {
        Require(status == mapReadErr, "a corrupt fork gives mapReadErr");
        Require(read == kUntouched, "a corrupt fork leaves the output untouched");
        return 0;
    }
    Require(sortedAndUnique(read), "a fork reads by ascending type and ID, each pair once");

    std::vector<UInt8> written{0xAA};
    status = ResourceFork::Serialize(read, written);
    if (status != noErr) {
        // Names that several resources shared in the map are written once for each.
        Require(status == writErr, "a fork that can't be written gives writErr");
        Require(written == std::vector<UInt8>{0xAA}, "a failed write leaves the output untouched");
        return 0;
    }
    std::vector<Resource> again;
    Require(ResourceFork::Parse(written, again) == noErr, "a written fork reads back");
    Require(again == asWritten(read), "a written fork reads back equal");
    std::vector<UInt8> rewritten;
    Require(ResourceFork::Serialize(again, rewritten) == noErr && rewritten == written,
            "writing what was read back changes nothing");
    return 0;
}
