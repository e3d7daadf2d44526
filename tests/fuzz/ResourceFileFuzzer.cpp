// fuzz-resource-file: the input as the resource fork in an item's sidecar, opened, changed and
// closed with the Resource Manager, then opened again.
#include "Require.h"
#include "ScratchFolder.h"
#include "SidecarFile.h"

#include "CarbonCore/MacErrors.h"
#include "CarbonCore/MacMemory.h"
#include "CarbonCore/Resources.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace {

// One resource as the indexed calls report it. Attributes aren't recorded, so comparing two
// listings says nothing about them.
struct Listed {
    ResType type;
    ResID id;
    std::string name;
    std::vector<UInt8> data;
    bool operator==(const Listed&) const = default;
};

// Copies the bytes into a new handle that the caller owns until AddResource accepts it.
Handle handleWith(const std::vector<UInt8>& bytes) {
    Handle handle = nullptr;
    PtrToHand(bytes.data(), &handle, static_cast<long>(bytes.size()));
    return handle;
}

// Every resource of the current file through the indexed calls, checking on the way that types
// and IDs ascend and that each resource is found by its type and ID with the same handle.
std::vector<Listed> listResources() {
    std::vector<Listed> listed;
    // The calls with a 1 in their names look at the current file alone, so the file under test
    // must be current. Their indexes start at 1.
    ResourceCount typeCount = Count1Types();
    for (ResourceIndex t = 1; t <= typeCount; ++t) {
        ResType type = 0;
        Get1IndType(&type, t);
        Require(ResError() == noErr, "every type counted is listed");
        // The last entry still belongs to the previous type here, as none of this type has been
        // added yet. The strict comparison also rules out a type listed twice.
        Require(listed.empty() || listed.back().type < type, "types are listed ascending");
        ResourceCount count = Count1Resources(type);
        Require(count > 0, "a listed type has resources");
        for (ResourceIndex i = 1; i <= count; ++i) {
            Handle handle = Get1IndResource(type, i);
            Require(handle != nullptr, "every resource counted is listed");
            ResID id = 0;
            ResType ownType = 0;
            Str255 name;
            GetResInfo(handle, &id, &ownType, name);
            Require(ResError() == noErr && ownType == type, "a listed resource knows its type");
            // For the first resource of a type the last entry has another type, so its ID is not
            // compared. IDs are signed: -1 comes before 128.
            Require(i == 1 || listed.back().id < id, "IDs are listed ascending");
            Require(Get1Resource(type, id) == handle,
                    "a listed resource is found by type and ID with the same handle");
            auto bytes = reinterpret_cast<const UInt8*>(*handle);
            // The name is a Pascal string, with its length in byte 0 and its characters after it.
            // Name and data are copied because the handles go away when the file is closed, while
            // the listing is compared after that.
            listed.push_back({type,
                              id,
                              std::string(reinterpret_cast<char*>(name + 1), name[0]),
                              {bytes, bytes + GetHandleSize(handle)}});
        }
    }
    return listed;
}

// A type and ID the file doesn't hold.
Listed newResource(const std::vector<Listed>& listed) {
    Listed fresh{'fUzZ', 128, "", {'n', 'e', 'w'}};
    // If 128 is taken the search goes on to 129, and so on until the pair is free. The listing is
    // finite, so a free ID turns up soon.
    while (std::any_of(listed.begin(), listed.end(), [&](const Listed& resource) {
        return resource.type == fresh.type && resource.id == fresh.id;
    }))
        ++fresh.id;
    return fresh;
}

// The item whose sidecar is replaced for each input. The scratch folder is declared before the
// path because members are initialized in that order and the path comes from the folder. The file
// exists by the time the constructor body makes an FSRef of it.
class Item {
  public:
    Item() : mPath(mScratch.makeFile("item")) {
        FSPathMakeRef(reinterpret_cast<const UInt8*>(mPath.c_str()), &mRef, nullptr);
    }
    const std::string& path() const { return mPath; }
    std::vector<unsigned char> sidecarBytes() const {
        return ReadBytes(AppleDouble::SidecarPathFor(mPath));
    }
    ResFileRefNum open(SInt8 permission) const { return FSOpenResFile(&mRef, permission); }

  private:
    ScratchFolder mScratch;
    std::string mPath;
    FSRef mRef{};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Item item;
    AppleDouble::Sidecar sidecar;
    sidecar.resourceFork.assign(data, data + size);
    Require(AppleDouble::ReplaceSidecar(item.path(), sidecar) == noErr, "the sidecar is written");
    // Taken from the disk and not from the input, since the sidecar wraps the fork in a format of
    // its own.
    std::vector<unsigned char> before = item.sidecarBytes();

    ResFileRefNum file = item.open(fsRdWrPerm);
    if (file == kResFileNotOpened) {
        Require(ResError() == mapReadErr, "a corrupt fork gives mapReadErr");
        Require(CurResFile() == 0, "a file that didn't open isn't current");
        Require(item.sidecarBytes() == before, "a corrupt fork is never rewritten");
        return 0;
    }
    // Opening made the file current, which the listing depends on.
    std::vector<Listed> expected = listResources();

    if (!expected.empty()) {
        const Listed& existing = expected.front();
        Handle duplicate = handleWith({'d', 'u', 'p'});
        AddResource(duplicate, existing.type, existing.id, nullptr);
        Require(ResError() == addResFailed, "adding an existing type and ID fails");
        // A refused handle still belongs to the caller, so it is freed here. The handle added
        // further down is accepted, and passes to the file.
        DisposeHandle(duplicate);
        Require(listResources() == expected, "a failed add changes nothing");
    }
    Listed added = newResource(expected);
    AddResource(handleWith(added.data), added.type, added.id, nullptr);
    Require(ResError() == noErr, "a new type and ID is added");
    // Keeps the expected list in order of type, then ID. With 'STR ' 128 and 'icns' -16455
    // present, 'fUzZ' 128 goes between them, since 'S' sorts before 'f' and 'f' before 'i'.
    expected.insert(std::upper_bound(expected.begin(), expected.end(), added,
                                     [](const Listed& a, const Listed& b) {
                                         return std::tie(a.type, a.id) < std::tie(b.type, b.id);
                                     }),
                    added);
    Require(listResources() == expected, "the added resource is listed in its place");

    CloseResFile(file);
    // Closing is what writes the changes, and its result is kept at once because the next Resource
    // Manager call may replace it.
    OSErr closed = ResError();
    if (closed == writErr) {
        // Names that several resources shared in the map are written once for each, and may no
        // longer fit the map's offsets.
        Require(item.sidecarBytes() == before, "a fork that can't be written is left as it was");
        return 0;
    }
    Require(closed == noErr, "the changed file is written");
    Require(CurResFile() == 0, "no file stays current once closed");

    // Opened afresh, so the listing comes from the written bytes and not from the map that was in
    // memory.
    file = item.open(fsRdPerm);
    Require(file != kResFileNotOpened, "the written file opens again");
    Require(listResources() == expected, "the written file holds what was closed");
    CloseResFile(file);
    return 0;
}
