// fuzz-pasteboard: the input as a pasteboard's store file, read through the Pasteboard
// Manager and copied through it into another pasteboard.
#include "Require.h"
#include "ScratchFolder.h"

#include "CarbonCore/MacErrors.h"
#include "CoreFoundation/CFCppSupport.h"
#include "HIServices/Pasteboard.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

struct Flavor {
    std::string type;
    PasteboardFlavorFlags flags;
    std::vector<UInt8> data;
    bool operator==(const Flavor&) const = default;
};

// Equality covers the identifier, the flags, the bytes and the order of flavors, so a copy that
// only reorders flavors counts as different.
struct Item {
    PasteboardItemID id;
    std::vector<Flavor> flavors;
    bool operator==(const Item&) const = default;
};

// The user's pasteboards live in a runtime folder of the fuzzer's own.
const ScratchFolder& runtimeFolder() {
    // Made on first use and kept for the whole run, so the environment variable and the store path
    // name the same folder.
    static ScratchFolder folder;
    return folder;
}

std::string storePath() {
    return runtimeFolder().path("tondra-pasteboards/pb-fuzzed");
}

// Every item and flavor, or the status of the first call that failed.
OSStatus readAll(PasteboardRef pasteboard, std::vector<Item>& items) {
    ItemCount count = 0;
    if (OSStatus status = PasteboardGetItemCount(pasteboard, &count))
        return status;
    for (ItemCount index = 1; index <= count; ++index) {
        Item item{};
        if (OSStatus status =
                PasteboardGetItemIdentifier(pasteboard, static_cast<CFIndex>(index), &item.id))
            return status;
        CFArrayRef types = nullptr;
        if (OSStatus status = PasteboardCopyItemFlavors(pasteboard, item.id, &types))
            return status;
        // Takes over the copied array so that the early returns below release it. The type strings
        // are borrowed from the array and stay valid while this owner lives.
        CFRef<CFArrayRef> ownedTypes(types);
        for (CFIndex t = 0; t < CFArrayGetCount(types); ++t) {
            auto type = static_cast<CFStringRef>(CFArrayGetValueAtIndex(types, t));
            Flavor flavor{CFStringCopyStdString(type), 0, {}};
            CFDataRef data = nullptr;
            if (OSStatus status =
                    PasteboardGetItemFlavorFlags(pasteboard, item.id, type, &flavor.flags))
                return status;
            if (OSStatus status = PasteboardCopyItemFlavorData(pasteboard, item.id, type, &data))
                return status;
            CFRef<CFDataRef> ownedData(data);
            // The bytes are copied because the data object is released at the end of this pass,
            // while the flavor goes on into the list.
            flavor.data.assign(CFDataGetBytePtr(data),
                               CFDataGetBytePtr(data) + CFDataGetLength(data));
            item.flavors.push_back(std::move(flavor));
        }
        // An item is added once its flavors are complete. On failure the list holds just the items
        // before the failing one, so callers check the status before using it.
        items.push_back(std::move(item));
    }
    return noErr;
}

OSStatus putAll(PasteboardRef pasteboard, const std::vector<Item>& items) {
    // Clearing makes the caller the pasteboard's owner, which putting flavors requires, and drops
    // what an earlier input left there.
    if (OSStatus status = PasteboardClear(pasteboard))
        return status;
    for (const Item& item : items) {
        for (const Flavor& flavor : item.flavors) {
            CFRef<CFStringRef> type(CFStringCreateWithStdString(flavor.type));
            CFRef<CFDataRef> data(CFDataCreate(nullptr, flavor.data.data(),
                                               static_cast<CFIndex>(flavor.data.size())));
            if (OSStatus status = PasteboardPutItemFlavor(pasteboard, item.id, type.get(),
                                                          data.get(), flavor.flags))
                return status;
        }
    }
    return noErr;
}

} // namespace

// libFuzzer calls this once before the first input. The variable has to be set before a pasteboard
// is created, and the folder has to exist before the store file is written straight into it.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("XDG_RUNTIME_DIR", runtimeFolder().path().c_str(), 1);
    mkdir(runtimeFolder().path("tondra-pasteboards").c_str(), 0700);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<unsigned char> store(data, data + size);
    // The store is in place before the pasteboard is created, so what the Pasteboard Manager reads
    // is this input and not the one before.
    WriteBytes(storePath(), store);
    chmod(storePath().c_str(), 0600);

    PasteboardRef pasteboard = nullptr;
    Require(PasteboardCreate(CFSTR("fuzzed"), &pasteboard) == noErr, "the pasteboard opens");
    std::vector<Item> items;
    OSStatus status = readAll(pasteboard, items);
    // Checked before the status is looked at, so it holds for damaged stores as well as for
    // readable ones.
    Require(ReadBytes(storePath()) == store, "reading leaves the store as it was");
    if (status != noErr) {
        Require(status == badPasteboardSyncErr, "a damaged store gives badPasteboardSyncErr");
        ItemCount count = 0;
        // The first failure may have come from a later call, such as one for a flavor's data.
        // After it even the plain count must be refused.
        Require(PasteboardGetItemCount(pasteboard, &count) == badPasteboardSyncErr,
                "a damaged store stays refused");
        CFRelease(pasteboard);
        return 0;
    }
    CFRelease(pasteboard);

    // One uniquely named pasteboard is made at the first readable input and reused for later ones,
    // so a long run doesn't gather a new pasteboard for each input.
    static PasteboardRef copy = [] {
        PasteboardRef unique = nullptr;
        PasteboardCreate(kPasteboardUniqueName, &unique);
        return unique;
    }();
    Require(putAll(copy, items) == noErr, "what a pasteboard holds can be put on another");
    std::vector<Item> copied;
    Require(readAll(copy, copied) == noErr && copied == items,
            "what is put on a pasteboard reads back equal");
    return 0;
}
