// Alias files, checked on disk with the tests' own sidecar and fork reader, icnsutils for the
// icons, and the Alias Manager for the way back to the target.
#include "fssupport/RVAlias.h"

#include "fssupport/AliasData.h"
#include "fssupport/AliasOSType.h"
#include "fssupport/TDResFile.h"

#include "FSSupportTestSupport.h"
#include "SidecarReader.h"

#include "CarbonCore/Aliases.h"
#include "CarbonCore/MacErrors.h"
#include "CarbonCore/MacMemory.h"
#include "HIServices/Icons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>

namespace fs = std::filesystem;

namespace {

NSString q(const std::string& path) {
    return QString::fromStdString(path);
}

// Takes the bytes from the highest down, so 0x66647270 gives 'fdrp' and a failed comparison prints
// readable codes instead of numbers.
std::string Code(std::uint32_t code) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += static_cast<char>((code >> shift) & 0xFF);
    return "'" + text + "'";
}

QByteArray asQByteArray(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

// Gives the item a resource fork holding `family` as its custom icon and sets kHasCustomIcon;
// a folder's custom icon lives in the fork of its "Icon\r" file.
void giveCustomIcon(const std::string& item, const QByteArray& family) {
    std::string holder = fs::is_directory(item) ? item + "/Icon\r" : item;
    Handle bytes = nullptr;
    // A fatal assertion in a helper leaves the helper alone, so the calling test carries on and
    // fails later at its own checks.
    ASSERT_EQ(PtrToHand(family.constData(), &bytes, family.size()), noErr);
    FSRef parent = RefOf(fs::path(holder).parent_path().string());
    std::u16string name = fs::path(holder).filename().u16string();
    FSRef holderRef{};
    if (!fs::exists(holder)) {
        // The call returns nothing, so its outcome is read from ResError. The name length counts
        // UTF-16 units, which is what u16string::size gives, and holderRef receives the new file
        // for the open below.
        FSCreateResFile(&parent, name.size(), reinterpret_cast<const UniChar*>(name.data()), 0,
                        nullptr, &holderRef, nullptr);
        ASSERT_EQ(ResError(), noErr);
    } else {
        holderRef = RefOf(holder);
    }
    ResFileRefNum file = FSOpenResFile(&holderRef, fsWrPerm);
    ASSERT_GT(file, 0);
    // From here the handle belongs to the resource file, which frees it on closing; disposing of
    // it here as well would free it twice.
    AddResource(bytes, kIconFamilyType, kCustomIconResource, nullptr);
    ASSERT_EQ(ResError(), noErr);
    // Closing writes the added resource to disk, so the ResError after it is what catches a failed
    // write.
    CloseResFile(file);
    ASSERT_EQ(ResError(), noErr);
    // The flag goes on the item itself, even when the icon sits in a folder's inner file. Type and
    // creator are passed as 0, so a caller that wants others sets them afterwards and repeats the
    // flag.
    SetFinderInfo(item, 0, 0, kHasCustomIcon);
}

// Builds the parts that mark a folder as an application with an icon: the APPL package type, and a
// CFBundleIconFile entry that must match the name of the file in Resources. There is no executable
// inside.
std::string makeApplicationBundle(const ScratchFolder& scratch, const QByteArray& icon) {
    std::string app = scratch.makeFolder("Tool.app");
    fs::create_directories(app + "/Contents/Resources");
    std::ofstream(app + "/Contents/Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>CFBundleIconFile</key><string>Tool.icns</string>"
           "<key>CFBundlePackageType</key><string>APPL</string></dict></plist>\n";
    WriteBytes(app + "/Contents/Resources/Tool.icns", {icon.begin(), icon.end()});
    return app;
}

// The owner's execute permission is added to the existing ones; it is what sets this file apart
// from a plain document.
std::string makeExecutable(const ScratchFolder& scratch, const std::string& name) {
    std::string tool = scratch.makeFile(name, "#!/bin/sh\n");
    fs::permissions(tool, fs::perms::owner_exec, fs::perm_options::add);
    return tool;
}

// Whether the record's bytes lead the Alias Manager to the item.
bool resolvesTo(const std::vector<std::uint8_t>& record, const std::string& target) {
    Handle handle = nullptr;
    if (PtrToHand(record.data(), &handle, static_cast<long>(record.size())) != noErr)
        return false;
    FSRef found{};
    Boolean changed = false;
    // The null first argument means there is no file to search relative to. Resolving may update
    // the record in place, which touches the handle's copy and not the caller's bytes.
    OSErr status = FSResolveAlias(nullptr, reinterpret_cast<AliasHandle>(handle), &found, &changed);
    DisposeHandle(handle);
    FSRef expected = RefOf(target);
    // The status is tested first because the found reference means something only after a
    // successful resolve. FSCompareFSRefs gives noErr when both refer to the same item.
    return status == noErr && FSCompareFSRefs(&found, &expected) == noErr;
}

// One row of the table: how to make a target, and the Finder information and icon its alias file
// must end up with.
struct KindCase {
    const char* what;
    // Makes the target in the scratch folder and gives its path.
    std::function<std::string(const ScratchFolder&)> make;
    OSType type;
    OSType creator;
    // The whole flag word is compared: 0x8000 is kIsAlias alone, and 0x8400 adds kHasCustomIcon
    // (0x0400).
    UInt16 flags;
    // Whether an icon resource must be stored at all. With exactIcon empty, any family that
    // icnsutils can extract is accepted.
    bool icon;
    // The exact icon family expected, when the target brings its own.
    std::optional<QByteArray> exactIcon;
    // Removes the target once the record exists, so the alias is written from a record that no
    // longer leads anywhere.
    bool targetGone{false};
};

} // namespace

TEST(RVAlias, AliasFilesFollowTheRulesForEachKindOfTarget) {
    // Each icon has its own colour, and the folder's its own size too, so an icon taken from the
    // wrong source cannot pass the byte comparison.
    const QByteArray appIcon = IconFamilyOfColour(256, Qt::cyan);
    const QByteArray folderIcon = IconFamilyOfColour(512, Qt::darkYellow);
    const QByteArray documentIcon = IconFamilyOfColour(256, Qt::darkMagenta);
    const std::vector<KindCase> cases = {
        {"application bundle",
         [&](const ScratchFolder& s) { return makeApplicationBundle(s, appIcon); }, 'fapa', 'MACS',
         0x8400, true, appIcon},
        {"single-file application",
         [](const ScratchFolder& s) { return makeExecutable(s, "tool"); }, 'adrp', 'MACS', 0x8400,
         true, std::nullopt},
        {"document with type and creator",
         [](const ScratchFolder& s) {
             // The target carries kHasBeenInited, yet the flags expected are 0x8000, so the
             // target's own Finder flags must not leak into the alias. Its type and creator do
             // carry over.
             std::string doc = s.makeFile("letter", "Dear ...");
             SetFinderInfo(doc, 'TEXT', 'ttxt', kHasBeenInited);
             return doc;
         },
         'TEXT', 'ttxt', 0x8000, false, std::nullopt},
        {"document with type, creator and custom icon",
         [&](const ScratchFolder& s) {
             // giveCustomIcon leaves type and creator at 0, so they are set after it, with
             // kHasCustomIcon given again.
             std::string doc = s.makeFile("memo", "...");
             giveCustomIcon(doc, documentIcon);
             SetFinderInfo(doc, 'TEXT', 'ttxt', kHasCustomIcon);
             return doc;
         },
         'TEXT', 'ttxt', 0x8400, true, documentIcon},
        {"document of type 0",
         [](const ScratchFolder& s) {
             // Type 0 passes through as 0 and the creator is kept. Unlike the typed document
             // above, this one must get an icon in its alias although it has none of its own.
             std::string doc = s.makeFile("notes.txt", "text");
             SetFinderInfo(doc, 0, 'ttxt', 0);
             return doc;
         },
         0, 'ttxt', 0x8400, true, std::nullopt},
        {"package that is no application",
         [](const ScratchFolder& s) { return s.makeFolder("Stuff.bundle"); }, 'fpka', 'MACS',
         0x8000, false, std::nullopt},
        {"volume", [](const ScratchFolder&) { return std::string("/"); }, 'hdsk', 'MACS', 0x8000,
         false, std::nullopt},
        {"folder", [](const ScratchFolder& s) { return s.makeFolder("folder"); }, 'fdrp', 'MACS',
         0x8000, false, std::nullopt},
        {"folder with custom icon",
         [&](const ScratchFolder& s) {
             std::string folder = s.makeFolder("decorated");
             giveCustomIcon(folder, folderIcon);
             return folder;
         },
         'fdrp', 'MACS', 0x8400, true, folderIcon},
        {"target that is gone", [](const ScratchFolder& s) { return s.makeFile("gone"); }, 'fdrp',
         'MACS', 0x8000, false, std::nullopt, true},
    };

    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each row keeps the targets and sidecars of one case out of the next.
        ScratchFolder scratch;
        std::string target = c.make(scratch);
        // The record needs a target that exists, so it is made before the removal below.
        std::optional<NSData> record = pathToAliasInData(q(target));
        ASSERT_TRUE(record);
        if (c.targetGone)
            fs::remove(target);
        auto alias = RVAlias::aliasWithData(*record);
        ASSERT_TRUE(alias);

        // The alias gets a folder of its own, so that neither it nor its sidecar can collide with
        // the target's files.
        std::string aliasPath = scratch.makeFolder("aliases") + "/" + c.what + " alias";
        ASSERT_TRUE(alias->writeToFile(q(aliasPath)));

        EXPECT_EQ(fs::file_size(aliasPath), 0u) << "empty data fork";
        auto sidecar = SidecarOf(aliasPath);
        ASSERT_TRUE(sidecar);
        StoredFileInfo info = FileInfoOf(*sidecar);
        EXPECT_EQ(Code(info.type), Code(c.type));
        EXPECT_EQ(Code(info.creator), Code(c.creator));
        EXPECT_EQ(info.flags, c.flags) << std::hex << info.flags;

        auto resources = ResourcesOf(aliasPath);
        ASSERT_TRUE(resources);
        auto alis = Find(*resources, rAliasType, 0);
        ASSERT_EQ(alis.size(), 1u);
        EXPECT_EQ(asQByteArray(alis[0]->data), *record) << "the record exactly as given";
        // A removed target cannot be resolved, so that row is checked for its bytes alone.
        if (!c.targetGone) {
            EXPECT_TRUE(resolvesTo(alis[0]->data, target));
        }

        auto icns = Find(*resources, kIconFamilyType, kCustomIconResource);
        // The total counts the alias record plus the icon if there is one, so a stray resource of
        // another type fails here too.
        EXPECT_EQ(resources->size(), c.icon ? 2u : 1u);
        ASSERT_EQ(icns.size(), c.icon ? 1u : 0u);
        // Rows without an icon stop here, because icns is empty and indexing it would run past the
        // end.
        if (!c.icon)
            continue;
        QByteArray family = asQByteArray(icns[0]->data);
        if (c.exactIcon) {
            EXPECT_EQ(family, *c.exactIcon) << "the target's own icon";
        }
        EXPECT_TRUE(Icns2PngExtracts(scratch, family));
    }
}

// No URL, a missing file and a web URL all fall back to 'fdrp', the type a folder gets. A plain
// file gives 0.
TEST(RVAlias, AliasTypesFollowLaunchServicesKinds) {
    ScratchFolder scratch;
    EXPECT_EQ(aliasOSTypeFor(std::nullopt), static_cast<OSType>('fdrp'));
    EXPECT_EQ(aliasOSTypeFor(fileURLWithPath(q(scratch.path("missing")))),
              static_cast<OSType>('fdrp'));
    EXPECT_EQ(aliasOSTypeFor(NSURL("https://example.invalid/")), static_cast<OSType>('fdrp'));
    EXPECT_EQ(aliasOSTypeFor(fileURLWithPath(q(scratch.makeFile("plain")))), 0u);
    EXPECT_EQ(aliasOSTypeFor(fileURLWithPath(q(makeExecutable(scratch, "program")))),
              static_cast<OSType>('adrp'));
    // The folder holds no Info.plist, so its name alone has to be enough for the application type.
    std::string app = scratch.makeFolder("Empty.app");
    EXPECT_EQ(aliasOSTypeFor(fileURLWithPath(q(app))), static_cast<OSType>('fapa'));
}

TEST(RVAlias, WritingOverAFileReplacesOnlyWhatAnAliasOwns) {
    // Worked through with 0x1000, 0x0800, 0x0400 and 0x0004, this is 0x1C04. The alias bit makes
    // it 0x9C04 when an icon is stored, and clearing kHasCustomIcon makes it 0x9804 when none is.
    // The other bits must survive.
    const UInt16 before = kNameLocked | kIsStationery | kHasCustomIcon | 0x0004;
    struct {
        const char* what;
        bool targetIsApplication;
        UInt16 flags;
        OSType type;
        bool iconReplaced;
    } cases[] = {
        {"no icon wanted", false, static_cast<UInt16>((before | kIsAlias) & ~kHasCustomIcon),
         'fdrp', false},
        {"icon wanted", true, static_cast<UInt16>(before | kIsAlias), 'fapa', true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        const QByteArray appIcon = IconFamilyOfColour(256, Qt::green);
        std::string target = c.targetIsApplication ? makeApplicationBundle(scratch, appIcon)
                                                   : scratch.makeFolder("f");
        std::string existing = scratch.makeFile("existing", "data fork stays");
        {
            Handle old = nullptr;
            FSRef ref = RefOf(existing);
            ResFileRefNum file = FSOpenResFile(&ref, fsWrPerm);
            ASSERT_GT(file, 0);
            // Seeds one resource under each of the two keys an alias writes, plus one it must
            // leave alone. The loop needs a single tuple type for all three, hence the explicit
            // ResType around 'TEST', which would otherwise be an int.
            for (auto [type, id, text] : {std::tuple{rAliasType, 0, "old record"},
                                          std::tuple{kIconFamilyType, -16455, "old icon"},
                                          std::tuple{ResType{'TEST'}, 1, "other resource"}}) {
                ASSERT_EQ(PtrToHand(text, &old, static_cast<long>(std::strlen(text))), noErr);
                // The file takes over the handle, so the variable can be reused in the next round
                // without disposing of anything.
                AddResource(old, type, static_cast<ResID>(id), nullptr);
                ASSERT_EQ(ResError(), noErr);
            }
            CloseResFile(file);
        }
        // Neither code is one an alias here would store, so a type or creator left unreplaced
        // shows up below.
        SetFinderInfo(existing, 'XXXX', 'YYYY', before);

        std::optional<NSData> record = pathToAliasInData(q(target));
        ASSERT_TRUE(record);
        // Goes in by URL, where the table test goes in by path, so both ways of writing are
        // covered.
        ASSERT_TRUE(RVAlias::aliasWithData(*record)->writeToURL(fileURLWithPath(q(existing))));

        std::vector<unsigned char> dataFork = ReadBytes(existing);
        EXPECT_EQ(std::string(dataFork.begin(), dataFork.end()), "data fork stays");
        auto sidecar = SidecarOf(existing);
        ASSERT_TRUE(sidecar);
        StoredFileInfo info = FileInfoOf(*sidecar);
        EXPECT_EQ(info.flags, c.flags) << std::hex << info.flags;
        EXPECT_EQ(Code(info.type), Code(c.type));
        EXPECT_EQ(Code(info.creator), Code('MACS'));

        auto resources = ResourcesOf(existing);
        ASSERT_TRUE(resources);
        // Three resources went in and three must remain: a new record added beside the old one
        // would make four.
        ASSERT_EQ(resources->size(), 3u) << "one resource per type and ID";
        EXPECT_EQ(asQByteArray(Find(*resources, rAliasType, 0).at(0)->data), *record);
        // When no icon is wanted the old icon resource stays in the fork, and only the cleared
        // kHasCustomIcon flag tells that it is not in use.
        EXPECT_EQ(asQByteArray(Find(*resources, kIconFamilyType, kCustomIconResource).at(0)->data),
                  c.iconReplaced ? appIcon : QByteArray("old icon"));
        EXPECT_EQ(asQByteArray(Find(*resources, 'TEST', 1).at(0)->data),
                  QByteArray("other resource"));
    }
}

// Two copies of the record are at play. The file must get the bytes passed in, while the object's
// own copy may be refreshed by resolving, so the write must not store the refreshed one.
TEST(RVAlias, TheFileHoldsTheRecordAsGivenEvenWhenResolutionUpdatesIt) {
    ScratchFolder scratch;
    std::string original = scratch.makeFile("original");
    std::optional<NSData> record = pathToAliasInData(q(original));
    ASSERT_TRUE(record);
    std::string moved = scratch.makeFolder("moved") + "/renamed";
    // The move comes after the record was made, so the record still describes the old name and
    // place and resolving it has something to correct.
    fs::rename(original, moved);

    auto alias = RVAlias::aliasWithData(*record);
    ASSERT_TRUE(alias);
    // Creating the object leaves the record unchanged, which puts the change seen further down
    // after this point.
    EXPECT_EQ(alias->data(), *record);
    std::string aliasPath = scratch.path("alias");
    ASSERT_TRUE(alias->writeToFile(q(aliasPath)));

    auto resources = ResourcesOf(aliasPath);
    ASSERT_TRUE(resources);
    EXPECT_EQ(asQByteArray(Find(*resources, rAliasType, 0).at(0)->data), *record);
    // url() has not been called yet, so the refresh must have come with the write.
    EXPECT_NE(alias->data(), *record) << "resolution brought the object's copy up to date";
    // With no URL the fallback gives a path that differs from the moved file's, so the check fails
    // without touching an empty optional.
    EXPECT_EQ(pathOfURL(alias->url().value_or(NSURL())), q(moved));
    EXPECT_EQ(aliasInDataToPath(alias->data()), q(moved));
}

TEST(RVAlias, FilesThatCantBeMadeOrOpenedFailAndLeaveNothingBehind) {
    ScratchFolder scratch;
    std::string target = scratch.makeFile("target");
    auto alias = RVAlias::aliasWithData(*pathToAliasInData(q(target)));
    ASSERT_TRUE(alias);

    EXPECT_FALSE(alias->writeToFile(q(scratch.path("no such folder/alias"))));
    // A missing parent folder is an error and must not be created along the way.
    EXPECT_FALSE(fs::exists(scratch.path("no such folder")));
    EXPECT_FALSE(alias->writeToFile(q(scratch.path(std::string(1025, 'a')))));
    EXPECT_FALSE(alias->writeToURL(NSURL("https://example.invalid/alias")));
    EXPECT_FALSE(alias->writeToURL(NSURL()));

    std::string damaged = scratch.makeFile("damaged", "data");
    // The first four bytes are the AppleDouble magic number, so this passes for a sidecar at first
    // glance, but its 10 bytes fall short of the 26-byte header.
    std::vector<unsigned char> garbage = {0x00, 0x05, 0x16, 0x07, 'g', 'a', 'r', 'b', 'a', 'g'};
    WriteBytes(scratch.path("._damaged"), garbage);
    EXPECT_FALSE(alias->writeToFile(q(damaged)));
    // The failed write must leave the unreadable sidecar byte for byte as it was, not start a new
    // one over it.
    EXPECT_EQ(ReadBytes(scratch.path("._damaged")), garbage);

    std::string folder = scratch.makeFolder("a folder");
    EXPECT_FALSE(alias->writeToFile(q(folder))) << "a folder is no file to hold an alias";

    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(scratch.root()))
        left.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted before comparing. A sidecar left
    // behind by any failed attempt would appear here as an extra name.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"._damaged", "a folder", "damaged", "target"}));
}

TEST(RVAlias, WithoutAnIconToStoreTheFileIsAPlainAlias) {
    ScratchFolder scratch;
    std::string tool = makeExecutable(scratch, "tool");
    std::optional<NSData> record = pathToAliasInData(q(tool));
    ASSERT_TRUE(record);
    // No icon theme anywhere: an application without an icon of its own has none.
    std::string noThemes = scratch.makeFolder("no themes");
    // Both places where icon themes are looked up now point to an empty folder, so the result does
    // not depend on what the machine has installed.
    ScopedEnvironment dataHome("XDG_DATA_HOME", noThemes);
    ScopedEnvironment dataDirs("XDG_DATA_DIRS", noThemes);
    // Checks the premise first: if an icon were still found, the rest would test the ordinary
    // case.
    ASSERT_EQ(TDResFile::iconFamilyDataForURL(fileURLWithPath(q(tool))), std::nullopt);

    std::string aliasPath = scratch.path("tool alias");
    ASSERT_TRUE(RVAlias::aliasWithData(*record)->writeToFile(q(aliasPath)));
    auto sidecar = SidecarOf(aliasPath);
    ASSERT_TRUE(sidecar);
    StoredFileInfo info = FileInfoOf(*sidecar);
    // The comparison is exact: 0x8000 here, against 0x8400 for the same kind of target in the
    // table test, where an icon is found.
    EXPECT_EQ(info.flags, kIsAlias) << "no custom icon claimed without one";
    EXPECT_EQ(Code(info.type), Code('adrp'));
    EXPECT_EQ(Code(info.creator), Code('MACS'));
    auto resources = ResourcesOf(aliasPath);
    ASSERT_TRUE(resources);
    EXPECT_TRUE(Find(*resources, kIconFamilyType, kCustomIconResource).empty());
    EXPECT_EQ(Find(*resources, rAliasType, 0).size(), 1u);
}

// Creating an object does not validate its bytes. A bad record shows itself when it is resolved,
// as an empty URL, and not as a failure to create the object.
TEST(RVAlias, AnyBytesMakeAnObjectButOnlyARecordResolves) {
    auto empty = RVAlias::initWithData(NSData());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->data(), NSData());
    EXPECT_EQ(empty->url(), std::nullopt);
    auto garbage = RVAlias::initWithData(NSData(300, '\xA5'));
    ASSERT_TRUE(garbage);
    EXPECT_EQ(garbage->url(), std::nullopt);
}
