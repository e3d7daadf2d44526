/*
 * Drives the Resource Manager calls from end to end: a test makes a file in a scratch folder,
 * opens it, adds or changes resources through handles, closes it and checks what reached the disk.
 * The calls work on one current file, which opening, UseResFile and closing move, so their order
 * matters. Changes stay in memory until UpdateResFile or CloseResFile writes them to the "._"
 * sidecar, and forkOnDisk parses that sidecar without the Resource Manager. Failures show up in
 * ResError, which is read straight after the call it belongs to, before another call can replace
 * it.
 */
#include "ResourceFork.h"
#include "ScratchFolder.h"
#include "SidecarFile.h"
#include "UnsortedFork.h"

#include "CarbonCore/Files.h"
#include "CarbonCore/MacErrors.h"
#include "CarbonCore/MacMemory.h"
#include "CarbonCore/Resources.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The item must exist. EXPECT_EQ does not end the test, so a path that can't be resolved is
// reported by name and the caller goes on with whatever the reference holds.
FSRef refOf(const std::string& path) {
    FSRef ref{};
    EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr), noErr)
        << path;
    return ref;
}

// Widens each char to one UTF-16 unit, which is right for ASCII only: a two-byte UTF-8 character
// would become two wrong units.
std::u16string utf16(const std::string& ascii) {
    return {ascii.begin(), ascii.end()};
}

// FSCreateResFile returns nothing, so its outcome is taken from ResError at once. The zero and
// null arguments set no catalog information and ask for no reference to the new file.
OSErr createResFile(const std::string& folder, const std::string& name) {
    FSRef parent = refOf(folder);
    std::u16string units = utf16(name);
    FSCreateResFile(&parent, units.size(), reinterpret_cast<const UniChar*>(units.data()), 0,
                    nullptr, nullptr, nullptr);
    return ResError();
}

// The caller owns the new handle until AddResource succeeds with it; from then on it belongs to
// the open resource file. After a failed AddResource the caller still has to dispose of it.
Handle handleWith(const std::string& bytes) {
    Handle h = nullptr;
    EXPECT_EQ(PtrToHand(bytes.data(), &h, static_cast<long>(bytes.size())), noErr);
    return h;
}

// The length comes from the handle because resource data has no terminator and may contain zero
// bytes. The handle must not be null.
std::string contents(Handle h) {
    return std::string(*h, static_cast<size_t>(GetHandleSize(h)));
}

// Shows only what has been written so far, so it can also be used while the Resource Manager has
// the file open.
std::vector<ResourceFork::Resource> forkOnDisk(const std::string& path) {
    AppleDouble::Sidecar sidecar;
    EXPECT_EQ(AppleDouble::ReadSidecar(path, sidecar), noErr);
    std::vector<ResourceFork::Resource> resources;
    EXPECT_EQ(ResourceFork::Parse(sidecar.resourceFork, resources), noErr);
    return resources;
}

// Every test leaves the Resource Manager as it found it: no file open, none current.
class Resources : public ::testing::Test {
  protected:
    // Runs before the scratch folder is deleted. A failed ASSERT that leaves a test between open
    // and CloseResFile makes this check fail too.
    void TearDown() override { EXPECT_EQ(CurResFile(), 0); }

    // Gives the file's number, or kResFileNotOpened with the reason in ResError. A file that opens
    // also becomes the current one.
    ResFileRefNum open(const std::string& path, SInt8 permission) {
        FSRef ref = refOf(path);
        return FSOpenResFile(&ref, permission);
    }

    ScratchFolder scratch;
};

} // namespace

TEST_F(Resources, CreateMakesAnEmptyFileWithAnEmptyMap) {
    ASSERT_EQ(createResFile(scratch.root().string(), "alias"), noErr);
    EXPECT_TRUE(ReadBytes(scratch.path("alias")).empty());
    AppleDouble::Sidecar sidecar;
    ASSERT_EQ(AppleDouble::ReadSidecar(scratch.path("alias"), sidecar), noErr);
    // A fork without resources is a 256-byte header area followed by a 30-byte map with no types:
    // 256 + 30 = 286.
    EXPECT_EQ(sidecar.resourceFork.size(), 286u);
    EXPECT_TRUE(forkOnDisk(scratch.path("alias")).empty());
}

TEST_F(Resources, CreateOnAnExistingFileIsDupFNErrAndTouchesNothing) {
    scratch.makeFile("doc", "keep me");
    EXPECT_EQ(createResFile(scratch.root().string(), "doc"), dupFNErr);
    // "keep me" is 7 bytes long. The missing sidecar shows that the name clash was found before
    // anything was written.
    EXPECT_EQ(ReadBytes(scratch.path("doc")).size(), 7u);
    EXPECT_FALSE(std::filesystem::exists(scratch.path("._doc")));
}

TEST_F(Resources, CreateRefusesNamesTheFileSystemCantHold) {
    std::string folder = scratch.root().string();
    EXPECT_EQ(createResFile(folder, ""), bdNamErr);
    EXPECT_EQ(createResFile(folder, ".."), bdNamErr);
    // The colon separates the parts of an HFS path, so it can't be part of a name.
    EXPECT_EQ(createResFile(folder, "a:b"), bdNamErr);
    // One unit more than the 255 that an HFS Plus name can hold.
    EXPECT_EQ(createResFile(folder, std::string(256, 'x')), bdNamErr);
    // A '/' in the HFS name is a ':' on disk.
    ASSERT_EQ(createResFile(folder, "a/b"), noErr);
    EXPECT_TRUE(std::filesystem::exists(scratch.path("a:b")));
}

TEST_F(Resources, CreateInAVanishedFolderFailsAndMakesNothing) {
    // The reference has to be taken while the folder still exists. createResFile would be no use
    // here, since it resolves the folder again on each call.
    FSRef parent = refOf(scratch.makeFolder("gone"));
    std::filesystem::remove(scratch.path("gone"));
    std::u16string name = u"file";
    FSCreateResFile(&parent, name.size(), reinterpret_cast<const UniChar*>(name.data()), 0, nullptr,
                    nullptr, nullptr);
    // Which error comes back is left open; what counts is that there is one and that the folder is
    // not made again.
    EXPECT_NE(ResError(), noErr);
    EXPECT_TRUE(std::filesystem::is_empty(scratch.root()));
}

TEST_F(Resources, CreateAppliesTheGivenFinderInfo) {
    FSRef parent = refOf(scratch.root().string());
    FSCatalogInfo info{};
    FileInfo fileInfo{'adrp', 'MACS', kIsAlias, {0, 0}, 0};
    // finderInfo is a plain byte array in the catalog record, so the 16-byte FileInfo is copied in
    // here and copied out again below.
    std::memcpy(info.finderInfo, &fileInfo, sizeof fileInfo);
    std::u16string name = u"app alias";
    FSRef made{};
    FSCreateResFile(&parent, name.size(), reinterpret_cast<const UniChar*>(name.data()),
                    kFSCatInfoFinderInfo, &info, &made, nullptr);
    ASSERT_EQ(ResError(), noErr);
    FSCatalogInfo read{};
    ASSERT_EQ(FSGetCatalogInfo(&made, kFSCatInfoFinderInfo, &read, nullptr, nullptr, nullptr),
              noErr);
    FileInfo readInfo;
    std::memcpy(&readInfo, read.finderInfo, sizeof readInfo);
    EXPECT_EQ(readInfo.fileType, static_cast<OSType>('adrp'));
    EXPECT_EQ(readInfo.finderFlags, kIsAlias);
}

TEST_F(Resources, AddReplaceRemoveAndReopenKeepOneResourcePerTypeAndID) {
    ASSERT_EQ(createResFile(scratch.root().string(), "file"), noErr);
    std::string path = scratch.path("file");

    ResFileRefNum file = open(path, fsWrPerm);
    ASSERT_GT(file, 0);
    AddResource(handleWith("first"), 'alis', 0, nullptr);
    ASSERT_EQ(ResError(), noErr);
    // A Pascal string: the length byte 4, then four characters. The escape ends at 'I' because
    // that is no hex digit; a name starting with A to F would be drawn into it.
    AddResource(handleWith("icon"), 'icns', -16455, reinterpret_cast<ConstStr255Param>("\x04Icon"));
    ASSERT_EQ(ResError(), noErr);
    Handle duplicate = handleWith("second");
    // Type 'alis' with ID 0 is already taken by "first". The refusal leaves the handle with the
    // test, which therefore frees it.
    AddResource(duplicate, 'alis', 0, nullptr);
    EXPECT_EQ(ResError(), addResFailed);
    DisposeHandle(duplicate);
    CloseResFile(file);
    ASSERT_EQ(ResError(), noErr);

    // Replace the way the resource-file writer does: get, remove, free, add.
    file = open(path, fsWrPerm);
    ASSERT_GT(file, 0);
    Handle old = Get1Resource('alis', 0);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(contents(old), "first");
    // Removal hands the handle back to the caller. Only then may it be disposed of, as the open
    // file would otherwise still refer to freed memory.
    RemoveResource(old);
    ASSERT_EQ(ResError(), noErr);
    DisposeHandle(old);
    AddResource(handleWith("second"), 'alis', 0, reinterpret_cast<ConstStr255Param>(""));
    ASSERT_EQ(ResError(), noErr);
    CloseResFile(file);

    std::vector<ResourceFork::Resource> onDisk = forkOnDisk(path);
    // The replaced 'alis' resource was added last but is listed first, so the fork is written in
    // order of type and not of adding. Two entries, not three, show that the old one is gone.
    ASSERT_EQ(onDisk.size(), 2u);
    EXPECT_EQ(onDisk[0].type, static_cast<ResType>('alis'));
    EXPECT_EQ(onDisk[0].data, (std::vector<UInt8>{'s', 'e', 'c', 'o', 'n', 'd'}));
    EXPECT_EQ(onDisk[0].name, std::nullopt);
    EXPECT_EQ(onDisk[1].name, std::string("Icon"));

    file = open(path, fsRdPerm);
    ASSERT_GT(file, 0);
    EXPECT_EQ(Count1Resources('alis'), 1);
    Handle icon = Get1Resource('icns', -16455);
    ASSERT_NE(icon, nullptr);
    Str255 name;
    ResID id = 0;
    ResType type = 0;
    GetResInfo(icon, &id, &type, name);
    EXPECT_EQ(id, -16455);
    EXPECT_EQ(type, static_cast<ResType>('icns'));
    // Byte 0 of a Str255 is the length and the text starts at byte 1, with no terminator to rely
    // on.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Icon");
    CloseResFile(file);
}

TEST_F(Resources, EmptyDataIsAResourceOfLengthZero) {
    ASSERT_EQ(createResFile(scratch.root().string(), "file"), noErr);
    ResFileRefNum file = open(scratch.path("file"), fsWrPerm);
    AddResource(handleWith(""), 'icns', -16455, nullptr);
    ASSERT_EQ(ResError(), noErr);
    CloseResFile(file);
    file = open(scratch.path("file"), fsRdPerm);
    Handle icon = Get1Resource('icns', -16455);
    // Null would mean that the resource was not found, so a resource without data must still give
    // a real handle.
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(GetHandleSize(icon), 0);
    CloseResFile(file);
}

TEST_F(Resources, IndexedAccessRunsInAscendingOrder) {
    ASSERT_EQ(createResFile(scratch.root().string(), "file"), noErr);
    ResFileRefNum file = open(scratch.path("file"), fsRdWrPerm);
    AddResource(handleWith("c"), 'icns', 5, nullptr);
    // IDs are signed: -3 sorts before 5, whereas read as unsigned it would be 65533 and come last.
    AddResource(handleWith("b"), 'icns', -3, nullptr);
    AddResource(handleWith("a"), 'STR ', 1, nullptr);
    ASSERT_EQ(Count1Types(), 2);
    ResType type = 0;
    // Types are ordered by their character codes. 'S' is 0x53 and 'i' is 0x69, so 'STR ' comes
    // first although it was added last.
    Get1IndType(&type, 1);
    EXPECT_EQ(type, static_cast<ResType>('STR '));
    Get1IndType(&type, 2);
    EXPECT_EQ(type, static_cast<ResType>('icns'));
    Get1IndType(&type, 3);
    EXPECT_EQ(ResError(), resNotFound);
    EXPECT_EQ(Count1Resources('icns'), 2);
    EXPECT_EQ(contents(Get1IndResource('icns', 1)), "b");
    EXPECT_EQ(contents(Get1IndResource('icns', 2)), "c");
    // Indexes run from 1 to the count, here 2, so both 3 and 0 are out of range and give null.
    EXPECT_EQ(Get1IndResource('icns', 3), nullptr);
    EXPECT_EQ(Get1IndResource('icns', 0), nullptr);
    CloseResFile(file);
}

TEST_F(Resources, HandlesStayTheManagersUntilReleasedOrDetached) {
    ASSERT_EQ(createResFile(scratch.root().string(), "file"), noErr);
    ResFileRefNum file = open(scratch.path("file"), fsWrPerm);
    Handle added = handleWith("x");
    AddResource(added, 'TEXT', 1, nullptr);
    // Not yet written: releasing would lose the data.
    ReleaseResource(added);
    EXPECT_EQ(ResError(), resAttrErr);
    // Writes the file without closing it. The resource then has a copy on disk, so the release
    // that was just refused is allowed.
    UpdateResFile(file);
    ASSERT_EQ(ResError(), noErr);
    EXPECT_EQ(forkOnDisk(scratch.path("file")).size(), 1u);
    ReleaseResource(added);
    EXPECT_EQ(ResError(), noErr);

    Handle first = Get1Resource('TEXT', 1);
    // While a resource is loaded, asking for it again gives the same handle and not a second copy.
    EXPECT_EQ(Get1Resource('TEXT', 1), first);
    // Detaching makes the handle the test's own, and the next Get1Resource has to load a fresh
    // one.
    DetachResource(first);
    ASSERT_EQ(ResError(), noErr);
    Handle second = Get1Resource('TEXT', 1);
    EXPECT_NE(second, first);
    // Freed only after the comparison: had it been freed earlier, the second handle could have
    // landed at the same address.
    DisposeHandle(first);

    // A changed handle is written with the file.
    SetHandleSize(second, 3);
    // The handle is dereferenced after the resize because growing from 1 byte to 3 may move the
    // block.
    std::memcpy(*second, "new", 3);
    ChangedResource(second);
    ASSERT_EQ(ResError(), noErr);
    CloseResFile(file);
    EXPECT_EQ(forkOnDisk(scratch.path("file"))[0].data, (std::vector<UInt8>{'n', 'e', 'w'}));
}

TEST_F(Resources, CurrentFileFollowsOpenUseAndClose) {
    ASSERT_EQ(createResFile(scratch.root().string(), "a"), noErr);
    ASSERT_EQ(createResFile(scratch.root().string(), "b"), noErr);
    ResFileRefNum a = open(scratch.path("a"), fsWrPerm);
    // Goes into a, the only file open so far. Once b is opened, b is current and this resource is
    // out of reach.
    AddResource(handleWith("in a"), 'TEXT', 1, nullptr);
    ResFileRefNum b = open(scratch.path("b"), fsWrPerm);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(CurResFile(), b);
    EXPECT_EQ(Get1Resource('TEXT', 1), nullptr); // b alone is searched
    EXPECT_EQ(ResError(), resNotFound);

    UseResFile(a);
    EXPECT_EQ(CurResFile(), a);
    EXPECT_NE(Get1Resource('TEXT', 1), nullptr);
    // A number that belongs to no open file is refused, and the current file stays what it was.
    UseResFile(12345);
    EXPECT_EQ(ResError(), resFNotFound);
    EXPECT_EQ(CurResFile(), a);
    // Opening an open file again gives its number and makes it current.
    EXPECT_EQ(open(scratch.path("b"), fsWrPerm), b);
    EXPECT_EQ(CurResFile(), b);

    UseResFile(a);
    // Closing a file that is not current leaves the current one alone.
    CloseResFile(b);
    EXPECT_EQ(CurResFile(), a);
    // Zero is accepted and means that no file is current, so the lookup finds nothing although a
    // is still open.
    UseResFile(0);
    EXPECT_EQ(ResError(), noErr);
    EXPECT_EQ(Get1Resource('TEXT', 1), nullptr);
    UseResFile(a);
    CloseResFile(a);
    EXPECT_EQ(CurResFile(), 0);
    CloseResFile(a);
    EXPECT_EQ(ResError(), resFNotFound);
}

TEST_F(Resources, FileWithoutForkOpensForWritingOnly) {
    std::string path = scratch.makeFile("plain", "data");
    // There is nothing to read without a fork, so reading fails, while opening for writing starts
    // with an empty map.
    EXPECT_EQ(open(path, fsRdPerm), kResFileNotOpened);
    EXPECT_EQ(ResError(), eofErr);
    ResFileRefNum file = open(path, fsWrPerm);
    ASSERT_GT(file, 0);
    CloseResFile(file);
    // Nothing was changed between open and close, so no sidecar is made.
    EXPECT_FALSE(std::filesystem::exists(scratch.path("._plain")));

    file = open(path, fsWrPerm);
    AddResource(handleWith("x"), 'TEXT', 1, nullptr);
    CloseResFile(file);
    EXPECT_EQ(forkOnDisk(path).size(), 1u);
    // The resource went to the sidecar; the 4 bytes of "data" are untouched.
    EXPECT_EQ(ReadBytes(path).size(), 4u);
}

TEST_F(Resources, FoldersHaveNoResourceFork) {
    std::string folder = scratch.makeFolder("folder");
    for (SInt8 permission : {fsRdPerm, fsWrPerm, fsCurPerm}) {
        EXPECT_EQ(open(folder, permission), kResFileNotOpened);
        EXPECT_EQ(ResError(), notAFileErr);
    }
    EXPECT_FALSE(std::filesystem::exists(scratch.path("._folder")));
}

TEST_F(Resources, ReadOnlyFileRefusesChanges) {
    ASSERT_EQ(createResFile(scratch.root().string(), "file"), noErr);
    ResFileRefNum file = open(scratch.path("file"), fsWrPerm);
    AddResource(handleWith("x"), 'TEXT', 1, nullptr);
    CloseResFile(file);

    file = open(scratch.path("file"), fsRdPerm);
    ASSERT_GT(file, 0);
    Handle h = handleWith("y");
    AddResource(h, 'TEXT', 2, nullptr);
    EXPECT_EQ(ResError(), addResFailed);
    DisposeHandle(h);
    Handle existing = Get1Resource('TEXT', 1);
    // The handle belongs to the open file and is freed with it. Since the removal below fails too,
    // the test must not dispose of it.
    ChangedResource(existing);
    EXPECT_EQ(ResError(), resAttrErr);
    RemoveResource(existing);
    EXPECT_EQ(ResError(), rmvResFailed);
    CloseResFile(file);
    EXPECT_EQ(ResError(), noErr);
    EXPECT_EQ(forkOnDisk(scratch.path("file")).size(), 1u);
}

TEST_F(Resources, FinderInfoSetWhileOpenSurvivesTheClose) {
    ASSERT_EQ(createResFile(scratch.root().string(), "alias"), noErr);
    std::string path = scratch.path("alias");
    ResFileRefNum file = open(path, fsWrPerm);
    AddResource(handleWith("record"), 'alis', 0, nullptr);

    FSRef ref = refOf(path);
    FSCatalogInfo info{};
    FileInfo fileInfo{'fdrp', 'MACS', kIsAlias, {0, 0}, 0};
    std::memcpy(info.finderInfo, &fileInfo, sizeof fileInfo);
    // The fork and the Finder information share one sidecar. The close has to keep what is written
    // here, so it can't put back the Finder information as it was at opening.
    ASSERT_EQ(FSSetCatalogInfo(&ref, kFSCatInfoFinderInfo, &info), noErr);
    CloseResFile(file);

    FSCatalogInfo read{};
    ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoFinderInfo, &read, nullptr, nullptr, nullptr),
              noErr);
    EXPECT_EQ(std::memcmp(read.finderInfo, info.finderInfo, 16), 0);
    EXPECT_EQ(forkOnDisk(path).size(), 1u);
}

TEST_F(Resources, ForkFollowsItsFileWhenRenamedWhileOpen) {
    ASSERT_EQ(createResFile(scratch.root().string(), "before"), noErr);
    ResFileRefNum file = open(scratch.path("before"), fsWrPerm);
    std::filesystem::rename(scratch.path("before"), scratch.path("after"));
    // The sidecar has to move along with its file, because it is found by the file's name.
    std::filesystem::rename(scratch.path("._before"), scratch.path("._after"));
    AddResource(handleWith("x"), 'TEXT', 1, nullptr);
    CloseResFile(file);
    ASSERT_EQ(ResError(), noErr);
    EXPECT_EQ(forkOnDisk(scratch.path("after")).size(), 1u);
    // Writing to the path used at opening would have brought the old sidecar back.
    EXPECT_FALSE(std::filesystem::exists(scratch.path("._before")));
}

TEST_F(Resources, CorruptForksAndSidecarsAreRefusedAndKept) {
    std::string path = scratch.makeFile("doc");
    AppleDouble::Sidecar sidecar;
    ResourceFork::Serialize({{'TEXT', 1, std::nullopt, 0, {1, 2, 3}}}, sidecar.resourceFork);
    // Byte 8 is the highest byte of the big-endian data length, so the length becomes at least
    // 0x7F000000, about 2.1 billion.
    sidecar.resourceFork[8] = 0x7F; // data length far past the fork
    ASSERT_EQ(AppleDouble::ReplaceSidecar(path, sidecar), noErr);
    std::vector<unsigned char> before = ReadBytes(scratch.path("._doc"));

    for (SInt8 permission : {fsRdPerm, fsWrPerm}) {
        EXPECT_EQ(open(path, permission), kResFileNotOpened);
        EXPECT_EQ(ResError(), mapReadErr);
    }
    // Even an open for writing must leave a fork it can't read exactly as it was.
    EXPECT_EQ(ReadBytes(scratch.path("._doc")), before);

    scratch.makeFile("._doc", "garbage that is no sidecar");
    EXPECT_EQ(open(path, fsWrPerm), kResFileNotOpened);
    EXPECT_EQ(ResError(), mapReadErr);
}

// Another program's fork, listed out of order: every resource is found and kept, and a
// resource already there can't be added a second time.
TEST_F(Resources, ForksListedOutOfOrderAreFoundAndWrittenWhole) {
    const std::vector<ResourceFork::Resource> resources = {
        {'STR ', 1, std::nullopt, 0, {'o', 'n', 'e'}},
        {'STR ', 2, std::nullopt, 0, {'t', 'w', 'o'}},
        {'icns', -16455, std::nullopt, 0, {'i'}},
    };
    for (MapOrder order :
         {MapOrder::TypesReversed, MapOrder::IDsReversed, MapOrder::BothReversed}) {
        SCOPED_TRACE(static_cast<int>(order));
        std::string path = scratch.makeFile("doc");
        AppleDouble::Sidecar sidecar;
        sidecar.resourceFork = UnsortedFork(resources, order);
        ASSERT_EQ(AppleDouble::ReplaceSidecar(path, sidecar), noErr);

        ResFileRefNum file = open(path, fsRdWrPerm);
        ASSERT_GT(file, 0);
        ASSERT_EQ(Count1Types(), 2);
        for (ResourceIndex t = 1; t <= 2; ++t) {
            ResType type = 0;
            Get1IndType(&type, t);
            // Walks the resources by index and looks each one up again by ID. A search that relied
            // on the map being sorted would miss some of them here.
            for (ResourceIndex i = 1; i <= Count1Resources(type); ++i) {
                Handle listed = Get1IndResource(type, i);
                ResID id = 0;
                GetResInfo(listed, &id, nullptr, nullptr);
                EXPECT_EQ(Get1Resource(type, id), listed);
            }
        }
        Handle duplicate = handleWith("again");
        AddResource(duplicate, 'STR ', 2, nullptr);
        EXPECT_EQ(ResError(), addResFailed);
        DisposeHandle(duplicate);
        // The addition makes the close write the fork anew, so the check after reopening shows
        // whether the resources read out of order were carried over.
        AddResource(handleWith("three"), 'STR ', 3, nullptr);
        ASSERT_EQ(ResError(), noErr);
        CloseResFile(file);
        ASSERT_EQ(ResError(), noErr);

        file = open(path, fsRdPerm);
        ASSERT_GT(file, 0);
        EXPECT_EQ(Count1Resources('STR '), 3);
        EXPECT_EQ(contents(Get1Resource('STR ', 2)), "two");
        CloseResFile(file);
        // Removes only the item. Its sidecar stays behind and is replaced in the next round.
        std::filesystem::remove(path);
    }
}
