// fuzz-alias: the input as an alias record, read by the record reader and handed to the Alias
// Manager.
#include "AliasRecordFormat.h"
#include "AliasRecordReader.h"
#include "BigEndian.h"
#include "Require.h"

#include "CarbonCore/Aliases.h"
#include "CarbonCore/MacErrors.h"
#include "CarbonCore/MacMemory.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

AliasContents Untouched() {
    AliasContents contents;
    contents.targetName = "kept";
    contents.pathOnVolume = "/kept";
    contents.volumeDevice = 7;
    return contents;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    AliasContents read = Untouched();
    OSErr status = ReadAliasRecord(data, size, read);
    if (status != noErr) {
        Require(status == paramErr, "a malformed record gives paramErr");
        Require(read == Untouched(), "a malformed record leaves the output untouched");

        // The Alias Manager answers the same, before it looks for anything on disk.
        Handle handle = nullptr;
        PtrToHand(data, &handle, static_cast<long>(size));
        FSRef target;
        std::memset(&target, 0x5A, sizeof target);
        FSRef before = target;
        Boolean wasChanged = true;
        status =
            FSResolveAlias(nullptr, reinterpret_cast<AliasHandle>(handle), &target, &wasChanged);
        Require(status == paramErr, "resolving a malformed record gives paramErr");
        Require(std::memcmp(&target, &before, sizeof target) == 0,
                "resolving a malformed record leaves the target untouched");
        Require(GetHandleSize(handle) == static_cast<Size>(size) &&
                    (size == 0 || std::memcmp(*handle, data, size) == 0),
                "resolving a malformed record leaves it as it was");
        DisposeHandle(handle);
        return 0;
    }

    // The record is as long as its header says; whatever follows it in the handle is not read.
    std::size_t recordSize = BigEndian::Read16(data + AliasRecordFormat::kRecordSizeOffset);
    std::vector<UInt8> longer(data, data + recordSize);
    longer.insert(longer.end(), {0xFF, 0x00, 0x12});
    AliasContents again;
    Require(ReadAliasRecord(longer.data(), longer.size(), again) == noErr && again == read,
            "bytes after the record change nothing");

    Handle handle = nullptr;
    PtrToHand(data, &handle, static_cast<long>(size));
    Require(GetAliasSize(reinterpret_cast<AliasHandle>(handle)) == static_cast<Size>(recordSize),
            "the record's size is its header's");
    DisposeHandle(handle);
    return 0;
}
