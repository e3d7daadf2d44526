// File references, URLs, Pascal strings and Finder information.
#include "fssupport/TDUtilities.h"

#include "FSSupportTestSupport.h"
#include "SidecarReader.h"

#include "CarbonCore/MacErrors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace std::string_literals;

namespace {

// Runs the TDUtilities helpers against real files, folders and links in scratch folders that each
// test makes for itself. References are checked by comparing them with one from RefOf or by
// turning them back into a URL and its path. Finder information is planted through the support
// code or the File Manager, then read through TDUtilities; what TDUtilities writes is read back
// from the sidecar. Outputs are often filled with marker values first, so a test can tell a
// written result from an untouched one. This helper turns the UTF-8 std::string paths into the
// NSString the calls take.
NSString q(const std::string& path) {
    return QString::fromStdString(path);
}

} // namespace

TEST(TDUtilities, PathsAndURLsGiveReferencesToExistingItemsOnly) {
    ScratchFolder scratch;
    // The characters #, ? and % all have a meaning in URLs, so a URL made without escaping, or a
    // path unescaped once too often, would name another file.
    std::string file = scratch.makeFile("name #1 %20?");
    FSRef expected = RefOf(file);

    FSRef fromPath{};
    ASSERT_TRUE(TDUtilities::getFSRef(q(file), &fromPath));
    EXPECT_EQ(FSCompareFSRefs(&fromPath, &expected), noErr);
    FSRef fromURL{};
    ASSERT_TRUE(TDUtilities::getFSRef(fileURLWithPath(q(file)), &fromURL));
    EXPECT_EQ(FSCompareFSRefs(&fromURL, &expected), noErr);

    FSRef none{};
    EXPECT_FALSE(TDUtilities::getFSRef(q(scratch.path("missing")), &none));
    EXPECT_FALSE(TDUtilities::getFSRef(fileURLWithPath(q(scratch.path("missing"))), &none));
    EXPECT_FALSE(TDUtilities::getFSRef(NSURL("https://example.invalid" + q(file)), &none));
    EXPECT_FALSE(TDUtilities::getFSRef(NSURL(), &none));
}

// A path's reference follows a final symbolic link; an item's reference and a URL's name the
// link itself, which need not lead anywhere.
TEST(TDUtilities, OnlyAPathsReferenceFollowsAFinalLink) {
    struct Case {
        const char* what;
        // Relative, so it resolves against the folder that holds the link.
        const char* linkText;
        const char* leadsTo; // nothing for a dangling link
    };
    const Case cases[] = {
        {"a link to a file", "file.txt", "file.txt"},
        {"a link to a folder", "folder", "folder"},
        {"a dangling link", "nothing", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, because create_symlink throws if "link" already exists.
        ScratchFolder scratch;
        scratch.makeFile("file.txt", "x");
        scratch.makeFolder("folder");
        std::string link = scratch.path("link");
        std::filesystem::create_symlink(c.linkText, link);

        FSRef followed{};
        // Following the dangling link has to fail here, while the two lookups below must succeed
        // on that same link.
        ASSERT_EQ(bool(TDUtilities::getFSRef(q(link), &followed)), c.leadsTo != nullptr);
        if (c.leadsTo) {
            EXPECT_EQ(pathOfURL(*TDUtilities::URLWithFSRef(&followed)), q(scratch.path(c.leadsTo)));
        }
        FSRef item{};
        ASSERT_TRUE(TDUtilities::getItemFSRef(q(link), &item));
        EXPECT_EQ(pathOfURL(*TDUtilities::URLWithFSRef(&item)), q(link));
        FSRef fromURL{};
        ASSERT_TRUE(TDUtilities::getFSRef(fileURLWithPath(q(link)), &fromURL));
        EXPECT_EQ(FSCompareFSRefs(&fromURL, &item), noErr);
    }
    FSRef none{};
    EXPECT_FALSE(TDUtilities::getItemFSRef(q("/no/such/item"), &none));
    EXPECT_FALSE(TDUtilities::getItemFSRef(NSString(), &none));
}

TEST(TDUtilities, ReferencesGiveTheItemsURLWhereverItIsNow) {
    ScratchFolder scratch;
    std::string file = scratch.makeFile("before");
    FSRef ref = RefOf(file);
    std::optional<NSURL> url = TDUtilities::URLWithFSRef(&ref);
    ASSERT_TRUE(url);
    EXPECT_EQ(pathOfURL(*url), q(file));

    // Both the folder and the name change, so a reference that merely remembered its path would no
    // longer find the file.
    std::string moved = scratch.makeFolder("folder") + "/after";
    std::filesystem::rename(file, moved);
    // value_or turns a failed lookup into an empty URL, which fails the comparison instead of
    // dereferencing an empty optional.
    EXPECT_EQ(pathOfURL(TDUtilities::URLWithFSRef(&ref).value_or(NSURL())), q(moved));

    std::filesystem::remove(moved);
    EXPECT_EQ(TDUtilities::URLWithFSRef(&ref), std::nullopt);
    EXPECT_EQ(TDUtilities::URLWithFSRef(nullptr), std::nullopt);
}

TEST(TDUtilities, PascalStringsConvertToMacRomanWhenTheyFit) {
    struct {
        NSString string;
        // Size of the whole buffer, length byte included: the four characters of "Café" need 5,
        // and 255 characters need 256. A 256th character cannot fit however large the buffer is,
        // because the length byte stops at 255.
        SInt16 length;
        bool fits;
        // The length byte followed by the MacRoman text. The first case splits its literal because
        // C, a and f are hex digits and would otherwise be read as part of the \x04 escape.
        std::string bytes;
    } cases[] = {
        {"Caf\u00e9", 5, true,
         "\x04"
         "Caf\x8e"},
        {"Caf\u00e9", 4, false, ""},
        {"", 1, true, std::string(1, '\0')},
        {QString(255, u'a'), 256, true, "\xff" + std::string(255, 'a')},
        {QString(256, u'a'), 1000, false, ""},
        {"\u4e2d", 10, false, ""},
        {"x", 0, false, ""},
        {"x", -1, false, ""},
    };
    for (const auto& c : cases) {
        // One byte more than the largest length in the table, so the byte just past a 1000-byte
        // buffer can still be inspected.
        unsigned char buffer[1001];
        std::memset(buffer, 0xEE, sizeof buffer);
        EXPECT_EQ(TDUtilities::getPascalString(c.string, buffer, c.length), c.fits)
            << c.string.toStdString() << " in " << c.length;
        if (c.fits) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), c.bytes.size()), c.bytes);
        }
        // For lengths 0 and -1 this looks at the first byte, which shows that not even a length
        // byte was written.
        EXPECT_EQ(buffer[std::max<int>(c.length, 0)], 0xEE) << "nothing past the buffer";
    }
}

TEST(TDUtilities, FinderInfoReadsWhatIsStoredAndOnlyIntoGivenPointers) {
    ScratchFolder scratch;
    std::string file = scratch.makeFile("document");
    SetFinderInfo(file, 'TEXT', 'ttxt', kIsStationery | kHasBeenInited);
    NSURL url = fileURLWithPath(q(file));

    UInt16 flags = 0;
    OSType type = 0;
    OSType creator = 0;
    ASSERT_TRUE(TDUtilities::finderInfoFlags(url, &flags, &type, &creator));
    EXPECT_EQ(flags, kIsStationery | kHasBeenInited);
    EXPECT_EQ(type, static_cast<OSType>('TEXT'));
    EXPECT_EQ(creator, static_cast<OSType>('ttxt'));

    EXPECT_TRUE(TDUtilities::finderInfoFlags(url, nullptr, nullptr, nullptr));
    OSType onlyCreator = 0;
    EXPECT_TRUE(TDUtilities::finderInfoFlags(url, nullptr, nullptr, &onlyCreator));
    EXPECT_EQ(onlyCreator, static_cast<OSType>('ttxt'));

    std::string plain = scratch.makeFile("without sidecar");
    // These flags, and the type and creator left from the reads above, are nonzero, so the zeros
    // expected below must have been written by the call.
    flags = 0xFFFF;
    ASSERT_TRUE(TDUtilities::finderInfoFlags(fileURLWithPath(q(plain)), &flags, &type, &creator));
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(type, 0u);
    EXPECT_EQ(creator, 0u);
}

TEST(TDUtilities, AFoldersFlagsReadCorrectly) {
    ScratchFolder scratch;
    std::string folder = scratch.makeFolder("folder");
    FSRef ref = RefOf(folder);
    FSCatalogInfo catalogInfo{};
    // A folder's information begins with its window bounds where a file's has type and creator.
    // Nonzero bounds and location make a read from the wrong offset show up as wrong flags.
    FolderInfo info{{1, 2, 300, 400}, kHasCustomIcon | kIsInvisible, {10, 20}, 0};
    std::memcpy(catalogInfo.finderInfo, &info, sizeof info);
    ASSERT_EQ(FSSetCatalogInfo(&ref, kFSCatInfoFinderInfo, &catalogInfo), noErr);

    UInt16 flags = 0;
    ASSERT_TRUE(TDUtilities::finderInfoFlags(fileURLWithPath(q(folder)), &flags, nullptr, nullptr));
    EXPECT_EQ(flags, kHasCustomIcon | kIsInvisible);
}

TEST(TDUtilities, FlagWritesTouchOnlyTheMaskedBitsAndAlwaysTypeAndCreator) {
    // Bits are set both inside and outside the masks used below, so clearing, setting and
    // preserving are all seen.
    const UInt16 before = kIsStationery | kHasCustomIcon | kNameLocked | 0x0006;
    struct {
        UInt16 flags;
        UInt16 mask;
        // Expected result: masked bits come from flags, the others from before. With flags 0xFFFF
        // and mask 0x000E, the low digit goes from 6 to E and the rest stays. With mask 0 the
        // flags are unchanged, yet type and creator are still replaced.
        UInt16 after;
    } cases[] = {
        {0xFFFF, 0x0000, before},
        {kIsAlias, kIsAlias | kHasCustomIcon,
         static_cast<UInt16>((before | kIsAlias) & ~kHasCustomIcon)},
        {kIsAlias | kHasCustomIcon, kIsAlias | kHasCustomIcon,
         static_cast<UInt16>(before | kIsAlias)},
        {0x0000, 0xFFFF, 0x0000},
        {0x1234, 0xFFFF, 0x1234},
        {0xFFFF, 0x000E, static_cast<UInt16>(before | 0x000E)},
    };
    ScratchFolder scratch;
    for (const auto& c : cases) {
        std::string file = scratch.makeFile("item");
        SetFinderInfo(file, 'TEXT', 'ttxt', before);
        FSRef ref = RefOf(file);
        FSCatalogInfo catalogInfo{};
        ASSERT_EQ(
            FSGetCatalogInfo(&ref, kFSCatInfoFinderInfo, &catalogInfo, nullptr, nullptr, nullptr),
            noErr);
        FileInfo info;
        std::memcpy(&info, catalogInfo.finderInfo, sizeof info);
        // The information is read, changed and stored again so that location and reserved field
        // hold recognisable values. A flag write that built the information afresh would lose
        // them.
        info.location = {-7, 99};
        info.reservedField = 0x5A5A;
        std::memcpy(catalogInfo.finderInfo, &info, sizeof info);
        ASSERT_EQ(FSSetCatalogInfo(&ref, kFSCatInfoFinderInfo, &catalogInfo), noErr);

        ASSERT_TRUE(TDUtilities::setFinderInfoFlags(fileURLWithPath(q(file)), c.flags, c.mask,
                                                    'fdrp', 'MACS'));

        // Read back from the sidecar itself: big-endian, as other AppleDouble readers see it.
        std::optional<SidecarContents> sidecar = SidecarOf(file);
        ASSERT_TRUE(sidecar);
        StoredFileInfo stored = FileInfoOf(*sidecar);
        EXPECT_EQ(stored.flags, c.after) << std::hex << c.flags << " under " << c.mask;
        EXPECT_EQ(stored.type, static_cast<std::uint32_t>('fdrp'));
        EXPECT_EQ(stored.creator, static_cast<std::uint32_t>('MACS'));
        const auto& b = sidecar->finderInfo;
        // The bytes FF F9 combine to 65529 as an int; the cast to SInt16 brings back -7.
        EXPECT_EQ(static_cast<SInt16>(b[10] << 8 | b[11]), -7) << "location v";
        EXPECT_EQ(b[12] << 8 | b[13], 99) << "location h";
        EXPECT_EQ(b[14] << 8 | b[15], 0x5A5A) << "reserved";
        std::filesystem::remove(file);
        // The next round uses the same name, so a sidecar left behind would carry this round's
        // information over to the new file.
        std::filesystem::remove(scratch.path("._item"));
    }
}

TEST(TDUtilities, FinderInfoOfAMissingItemOrBrokenSidecarIsNoAndWritesNothing) {
    ScratchFolder scratch;
    // Markers that must survive both failed reads below; they are compared at the end of the test.
    UInt16 flags = 0x1111;
    OSType type = 0x2222;
    NSURL missing = fileURLWithPath(q(scratch.path("missing")));
    EXPECT_FALSE(TDUtilities::finderInfoFlags(missing, &flags, &type, nullptr));
    EXPECT_FALSE(TDUtilities::setFinderInfoFlags(missing, kIsAlias, kIsAlias, 'fdrp', 'MACS'));
    // Setting flags on a missing item must create neither the item nor a sidecar for it.
    EXPECT_FALSE(std::filesystem::exists(scratch.path("missing")));
    EXPECT_FALSE(std::filesystem::exists(scratch.path("._missing")));

    std::string file = scratch.makeFile("damaged");
    // The s suffix matters because the text starts with a NUL: converted from a plain char
    // pointer, the string would be empty.
    const std::string garbage = "\x00\x05\x16\x07 not really a sidecar"s;
    std::string sidecar = scratch.makeFile("._damaged", garbage);
    NSURL url = fileURLWithPath(q(file));
    EXPECT_FALSE(TDUtilities::finderInfoFlags(url, &flags, &type, nullptr));
    EXPECT_FALSE(TDUtilities::setFinderInfoFlags(url, kIsAlias, kIsAlias, 'fdrp', 'MACS'));
    EXPECT_EQ(flags, 0x1111);
    EXPECT_EQ(type, 0x2222u);
    // The failed write must leave the damaged sidecar byte for byte as it was, not replace it with
    // a fresh one.
    EXPECT_EQ(ReadBytes(sidecar), std::vector<unsigned char>(garbage.begin(), garbage.end()));
}
