// The resource file writer, checked on disk with the tests' own sidecar and fork reader.
#include "fssupport/TDResFile.h"

#include "FSSupportTestSupport.h"
#include "SidecarReader.h"

#include "CarbonCore/MacErrors.h"
#include "HIServices/Icons.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

namespace {

NSString q(const std::string& path) {
    return QString::fromStdString(path);
}

// The length is taken with strlen, so the terminator is left out and text with embedded zeros
// would be cut short.
std::vector<std::uint8_t> bytes(const char* text) {
    return std::vector<std::uint8_t>(text, text + std::strlen(text));
}

std::vector<std::string> entries(const ScratchFolder& scratch) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.root()))
        names.push_back(entry.path().filename().string());
    return names;
}

} // namespace

TEST(TDResFile, WritingMakesTheFileAndItsResourcesAtClose) {
    ScratchFolder scratch;
    std::string path = scratch.path("new file");
    {
        // The inner scope matters: the resources reach the disk when the object is destroyed, so
        // the checks have to come after the brace.
        auto file = TDResFile::initForWritingAtURL(fileURLWithPath(q(path)));
        ASSERT_TRUE(file);
        EXPECT_TRUE(file->addData("hello", 'TEST', 128));
        // The length is given because the data starts with a zero and would otherwise be taken as
        // empty.
        EXPECT_TRUE(file->addData(QByteArray("\0\1\2", 3), 'alis', 0));
        EXPECT_TRUE(file->addData(QByteArray(), 'EMPT', -5)) << "empty data is not refused";
    }
    EXPECT_EQ(std::filesystem::file_size(path), 0u) << "nothing in the data fork";
    auto resources = ResourcesOf(path);
    ASSERT_TRUE(resources);
    ASSERT_EQ(resources->size(), 3u);
    for (const ForkResource& resource : *resources) {
        // addData takes no name or attributes, so the stored entries must carry neither.
        EXPECT_FALSE(resource.hasName);
        EXPECT_EQ(resource.attributes, 0);
    }
    ASSERT_EQ(Find(*resources, 'TEST', 128).size(), 1u);
    EXPECT_EQ(Find(*resources, 'TEST', 128)[0]->data, bytes("hello"));
    ASSERT_EQ(Find(*resources, 'alis', 0).size(), 1u);
    EXPECT_EQ(Find(*resources, 'alis', 0)[0]->data, (std::vector<std::uint8_t>{0, 1, 2}));
    ASSERT_EQ(Find(*resources, 'EMPT', -5).size(), 1u);
    EXPECT_TRUE(Find(*resources, 'EMPT', -5)[0]->data.empty());
}

TEST(TDResFile, AnExistingFileKeepsItsDataForkFinderInfoAndOtherResources) {
    ScratchFolder scratch;
    std::string path = scratch.makeFile("existing", "the data fork");
    // Set before the first open, so it has to survive two rounds of opening, writing and closing.
    SetFinderInfo(path, 'TEXT', 'ttxt', kIsStationery);
    {
        auto file = TDResFile::initForPermissionAtPath(fsRdWrPerm, q(path));
        ASSERT_TRUE(file);
        EXPECT_TRUE(file->addData("first", 'TEST', 1));
        EXPECT_TRUE(file->addData("other", 'TEST', 2));
    }
    {
        auto file = TDResFile::initForWritingAtURL(fileURLWithPath(q(path)));
        ASSERT_TRUE(file);
        EXPECT_TRUE(file->addData("second", 'TEST', 1));
        // ID 1 is written three times: "second" replaces a resource from the earlier session and
        // "third" one from the same session. A single resource holding "third" must remain.
        EXPECT_TRUE(file->addData("third", 'TEST', 1));
    }
    std::vector<unsigned char> dataFork = ReadBytes(path);
    EXPECT_EQ(std::string(dataFork.begin(), dataFork.end()), "the data fork");
    auto sidecar = SidecarOf(path);
    ASSERT_TRUE(sidecar);
    StoredFileInfo info = FileInfoOf(*sidecar);
    EXPECT_EQ(info.type, static_cast<std::uint32_t>('TEXT'));
    EXPECT_EQ(info.creator, static_cast<std::uint32_t>('ttxt'));
    EXPECT_EQ(info.flags, kIsStationery);
    auto resources = ResourcesOf(path);
    ASSERT_TRUE(resources);
    ASSERT_EQ(Find(*resources, 'TEST', 1).size(), 1u);
    EXPECT_EQ(Find(*resources, 'TEST', 1)[0]->data, bytes("third"));
    // ID 2 was written in the first session and not touched in the second, so it shows that
    // reopening does not start a new fork.
    ASSERT_EQ(Find(*resources, 'TEST', 2).size(), 1u);
    EXPECT_EQ(Find(*resources, 'TEST', 2)[0]->data, bytes("other"));
}

TEST(TDResFile, NamesAreTakenAsWrittenColonsIncluded) {
    ScratchFolder scratch;
    // A colon separates folders in classic Mac paths, so it is the character most likely to be
    // converted on the way. The dash and the ü take several bytes in UTF-8.
    std::string path = scratch.path("10:30 report – ünicode");
    {
        auto file = TDResFile::initForPermissionAtURL(fsWrPerm, fileURLWithPath(q(path)));
        ASSERT_TRUE(file);
        EXPECT_TRUE(file->addData("x", 'TEST', 0));
    }
    // The standard library looks for the literal name, without going through the code under test.
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    auto resources = ResourcesOf(path);
    ASSERT_TRUE(resources);
    EXPECT_EQ(Find(*resources, 'TEST', 0).size(), 1u);
}

TEST(TDResFile, OpensThatFailCreateNothing) {
    ScratchFolder scratch;
    // The two long names sit one unit apart so that they can fail at different points; the last
    // three rows have short names and fail for their place or permission.
    struct {
        const char* what;
        std::string path;
        SInt8 permission;
    } cases[] = {
        {"a name of 1025 UTF-16 units", scratch.path(std::string(1025, 'n')), fsWrPerm},
        {"a name of 1024 units, past the file system's limit", scratch.path(std::string(1024, 'n')),
         fsWrPerm},
        {"a parent folder that does not exist", scratch.path("no such folder/file"), fsWrPerm},
        {"a missing file opened for reading", scratch.path("missing"), fsRdPerm},
        {"the root", "/", fsWrPerm},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TDResFile::initForPermissionAtPath(c.permission, q(c.path)), nullptr) << c.what;
        // All rows share one folder, which is checked after each, so a leftover file is reported
        // against the row that made it.
        EXPECT_TRUE(entries(scratch).empty()) << c.what;
    }
}

TEST(TDResFile, ReadingNeedsAForkAndRefusesChanges) {
    ScratchFolder scratch;
    std::string plain = scratch.makeFile("plain", "data");
    // The file exists but has no resource fork, and opening for reading does not add one.
    EXPECT_EQ(TDResFile::initForPermissionAtPath(fsRdPerm, q(plain)), nullptr);

    std::string forked = scratch.path("forked");
    {
        auto file = TDResFile::initForWritingAtURL(fileURLWithPath(q(forked)));
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->addData("kept", 'TEST', 1));
    }
    {
        auto file = TDResFile::initForPermissionAtPath(fsRdPerm, q(forked));
        ASSERT_TRUE(file);
        // ID 1 is already there, so this has to replace it, while ID 2 below is a plain addition.
        // Both must be refused, and the single resource found afterwards shows that neither got
        // halfway.
        EXPECT_FALSE(file->addData("replacement", 'TEST', 1));
        EXPECT_FALSE(file->addData("new", 'TEST', 2));
    }
    auto resources = ResourcesOf(forked);
    ASSERT_TRUE(resources);
    ASSERT_EQ(resources->size(), 1u);
    EXPECT_EQ((*resources)[0].data, bytes("kept"));
}

TEST(TDResFile, AddingRestoresTheCurrentResourceFileOnEveryPath) {
    ScratchFolder scratch;
    std::string otherPath = scratch.path("other");
    std::string readOnlyPath = scratch.path("read only");
    // Both files need a fork on disk before they can be opened for reading below.
    for (const std::string& path : {otherPath, readOnlyPath}) {
        auto file = TDResFile::initForWritingAtURL(fileURLWithPath(q(path)));
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->addData("x", 'TEST', 1));
    }
    FSRef otherRef = RefOf(otherPath);
    ResFileRefNum other = FSOpenResFile(&otherRef, fsRdPerm);
    ASSERT_GT(other, 0);

    auto writable = TDResFile::initForWritingAtURL(fileURLWithPath(q(scratch.path("writable"))));
    auto readOnly = TDResFile::initForPermissionAtPath(fsRdPerm, q(readOnlyPath));
    ASSERT_TRUE(writable && readOnly);

    // Opening a resource file makes it the current one, so the two opens above moved the setting.
    // It is put on a third file, which neither object owns, so that a failure to restore it shows.
    UseResFile(other);
    EXPECT_TRUE(writable->addData("y", 'TEST', 1));
    EXPECT_EQ(CurResFile(), other);
    // TEST 1 exists in this file, so the call fails while removing the old resource; with ID 2
    // below there is nothing to remove and it fails while adding. Each early return must restore
    // the current file.
    EXPECT_FALSE(readOnly->addData("y", 'TEST', 1)) << "removal refused";
    EXPECT_EQ(CurResFile(), other);
    EXPECT_FALSE(readOnly->addData("y", 'TEST', 2)) << "addition refused";
    EXPECT_EQ(CurResFile(), other);
    // Get1Resource searches the current file alone, and that is the third file here. A resource
    // added without switching files first would turn up in it.
    EXPECT_EQ(Get1Resource('TEST', 2), nullptr) << "the other file got nothing";
    CloseResFile(other);
}

TEST(TDResFile, DamagedSidecarsAndForksAreRefusedAndKept) {
    ScratchFolder scratch;
    std::string good = scratch.makeFile("good");
    {
        auto file = TDResFile::initForWritingAtURL(fileURLWithPath(q(good)));
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->addData("record", 'alis', 0));
    }
    // Read after the scope above has closed the file, since the fork is not complete on disk
    // before that.
    const std::vector<unsigned char> intact = ReadBytes(scratch.path("._good"));
    auto be32 = [](const std::vector<unsigned char>& b, size_t at) {
        return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 |
               std::uint32_t(b[at + 2]) << 8 | b[at + 3];
    };
    auto put32 = [](std::vector<unsigned char>& b, size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<unsigned char>(value >> (24 - 8 * i));
    };
    // Where the resource fork entry's descriptor, the fork and its map are.
    size_t forkDescriptor = 0;
    // Steps through the 12-byte descriptors after the 26-byte header up to the first with ID 2,
    // the resource fork. The scan starts at 26, so 0 can stand for not found.
    for (size_t at = 26; at + 12 <= intact.size() && !forkDescriptor; at += 12) {
        if (be32(intact, at) == 2)
            forkDescriptor = at;
    }
    ASSERT_NE(forkDescriptor, 0u);
    // The descriptor holds the ID, then the offset at 4 and the length at 8. Offsets inside the
    // fork count from its own start, hence the additions below.
    const size_t fork = be32(intact, forkDescriptor + 4);
    const size_t map = fork + be32(intact, fork + 4);
    const size_t typeList = map + (intact[map + 24] << 8 | intact[map + 25]);
    // The first type entry follows the 2-byte count and keeps its reference list offset at 6, so
    // that offset lies at 2 + 6 = 8. It counts from the type list.
    const size_t firstReference = typeList + (intact[typeList + 8] << 8 | intact[typeList + 9]);

    // Each row breaks one thing in an otherwise intact sidecar. A high byte of 0x7F in the type
    // count claims at least 0x7F01 = 32513 types, and two 0xFF bytes in the 3-byte data offset
    // point to at least 0xFFFF00, far past the single small resource.
    struct {
        const char* what;
        std::function<void(std::vector<unsigned char>&)> damage;
    } cases[] = {
        {"bad magic", [](auto& b) { b[0] = 0xFF; }},
        {"cut short", [](auto& b) { b.resize(40); }},
        {"fork entry past the end",
         [&](auto& b) { put32(b, forkDescriptor + 8, be32(b, forkDescriptor + 8) + 0x10000); }},
        {"fork entry over the header", [&](auto& b) { put32(b, forkDescriptor + 4, 40); }},
        {"map outside the fork", [&](auto& b) { put32(b, fork + 4, 0x7FFFFFF0); }},
        {"more types than the map holds", [&](auto& b) { b[typeList] = 0x7F; }},
        {"resource data outside the data area",
         [&](auto& b) { b[firstReference + 5] = b[firstReference + 6] = 0xFF; }},
    };
    for (const auto& c : cases) {
        std::string path = scratch.makeFile(c.what, "data fork");
        // Damage is done to a fresh copy, so the rows do not add up.
        std::vector<unsigned char> damaged = intact;
        c.damage(damaged);
        std::string sidecar = scratch.path(std::string("._") + c.what);
        WriteBytes(sidecar, damaged);

        std::string error;
        auto contents = ReadAppleDouble(damaged, error);
        // Some rows already fail as a sidecar and others only as a fork, so the fork is parsed
        // when the first step succeeds. This also proves that the edit really broke something.
        EXPECT_TRUE(!contents || !ReadResourceFork(contents->resourceFork, error))
            << c.what << ": the independent reader refuses it too";
        // Opening for writing may create a missing fork, but must not take a damaged one for
        // missing and start over.
        EXPECT_EQ(TDResFile::initForWritingAtURL(fileURLWithPath(q(path))), nullptr) << c.what;
        EXPECT_EQ(TDResFile::initForPermissionAtPath(fsRdPerm, q(path)), nullptr) << c.what;
        // Compared after both attempts, so a change made by either is caught.
        EXPECT_EQ(ReadBytes(sidecar), damaged) << c.what << ": kept for a person to recover";
    }
}

TEST(TDResFile, IconFamilyDataIsTheItemsIconAsRealIcns) {
    ScratchFolder scratch;
    EXPECT_EQ(TDResFile::iconFamilyDataForURL(fileURLWithPath(q(scratch.path("missing")))),
              std::nullopt);

    // An item with a custom icon gives exactly that icon.
    std::string custom = scratch.makeFile("custom");
    const QByteArray family = IconFamilyOfColour(256, Qt::darkCyan);
    {
        auto file = TDResFile::initForWritingAtURL(fileURLWithPath(q(custom)));
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->addData(family, kIconFamilyType, kCustomIconResource));
    }
    // Comes after the scope has closed the file, so the icon resource is already on disk when the
    // flag announces it.
    SetFinderInfo(custom, 0, 0, kHasCustomIcon);
    EXPECT_EQ(TDResFile::iconFamilyDataForURL(fileURLWithPath(q(custom))), family);

    // A folder's themed icon, as icns that icnsutils reads.
    std::optional<NSData> folderIcon =
        TDResFile::iconFamilyDataForURL(fileURLWithPath(q(scratch.makeFolder("folder"))));
    ASSERT_TRUE(folderIcon);
    // An icns file starts with a 4-byte type and a 4-byte length, so anything shorter than 8 bytes
    // lacks even the header.
    ASSERT_GE(folderIcon->size(), 8);
    EXPECT_EQ(folderIcon->left(4), QByteArray("icns"));
    // The header alone would not show that the images can be read, so the external tool has to
    // extract them.
    EXPECT_TRUE(Icns2PngExtracts(scratch, *folderIcon));
}
