/*
 * Tests icon lookup through the public C calls, using scratch files and folders to set up each
 * kind of item. The helpers turn an item or a system type into an IconRef, copy out its family
 * bytes and release it, so a test can compare plain byte vectors. Many expectations are relative:
 * an item's family is compared with a system icon's, with the custom bytes that were stored or
 * with a reference file's, and so does not depend on how the theme draws it.
 */
#include "IconTestSupport.h"

#include "CarbonCore/MacErrors.h"
#include "HIServices/Icons.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cstring>
#include <fstream>

namespace {

// The caller owns the returned reference and must release it. A failed lookup is recorded but does
// not stop the test, and the pointer handed back may then be null.
IconRef itemIcon(const std::string& path, SInt16* label = nullptr) {
    FSRef ref = RefOf(path);
    IconRef icon = nullptr;
    EXPECT_EQ(GetIconRefFromFileInfo(&ref, 0, nullptr, kFSCatInfoFinderInfo, nullptr,
                                     kIconServicesNormalUsageFlag, &icon, label),
              noErr);
    return icon;
}

// The bytes are copied out before the release, so the result does not depend on the reference
// staying alive.
std::vector<UInt8> itemFamily(const std::string& path) {
    IconRef icon = itemIcon(path);
    std::vector<UInt8> family = FamilyBytes(icon);
    ReleaseIconRef(icon);
    return family;
}

std::vector<UInt8> systemFamily(OSType type) {
    IconRef icon = nullptr;
    EXPECT_EQ(GetIconRef(0, kSystemIconsCreator, type, &icon), noErr);
    std::vector<UInt8> family = FamilyBytes(icon);
    ReleaseIconRef(icon);
    return family;
}

// Writes a complete FileInfo that is zero apart from the flags, so any type, creator or other
// Finder data the item had is overwritten. The ASSERT leaves this helper alone and does not end
// the calling test.
void setFinderFlags(const std::string& path, UInt16 flags) {
    FSRef ref = RefOf(path);
    FSCatalogInfo info{};
    FileInfo finderInfo{};
    finderInfo.finderFlags = flags;
    std::memcpy(info.finderInfo, &finderInfo, sizeof finderInfo);
    ASSERT_EQ(FSSetCatalogInfo(&ref, kFSCatInfoFinderInfo, &info), noErr);
}

std::vector<UInt8> largeCustomFamily() {
    return IconFamily::Encode(
        {{'icp5', PNGOfColour(32, 32, Qt::magenta)}, {'ic08', PNGOfColour(256, 256, Qt::magenta)}});
}

} // namespace

TEST(IconServices, SystemIconsComeFromTheTheme) {
    for (OSType type : {kAlertCautionIcon, kAlertNoteIcon, kAlertStopIcon, kGenericFolderIcon,
                        kGenericDocumentIcon, kGenericApplicationIcon, kGenericHardDiskIcon}) {
        std::vector<UInt8> family = systemFamily(type);
        EXPECT_FALSE(ElementTypes(family).empty())
            << std::string(reinterpret_cast<char*>(&type), 4);
    }
    // Starts as a non-null value so that the null check proves the failed call cleared the output.
    IconRef icon = reinterpret_cast<IconRef>(1);
    EXPECT_EQ(GetIconRef(0, kSystemIconsCreator, 'zzzz', &icon), noSuchIconErr);
    EXPECT_EQ(icon, nullptr);
    EXPECT_EQ(GetIconRef(0, 'ttxt', kGenericFolderIcon, &icon), noSuchIconErr);
    EXPECT_EQ(GetIconRef(0, kSystemIconsCreator, kGenericFolderIcon, nullptr), paramErr);
}

TEST(IconServices, FolderFamilyCarriesTheThemesSizesAsPNG) {
    ScratchFolder scratch;
    std::vector<UInt8> family = itemFamily(scratch.makeFolder("folder"));
    EXPECT_EQ(family, systemFamily(kGenericFolderIcon));
    auto elements = IconFamily::Decode(family);
    ASSERT_TRUE(elements);
    ASSERT_FALSE(elements->empty());
    for (const auto& element : *elements)
        EXPECT_TRUE(IconFamily::IsPNG(element.data));
    // Adwaita ships the folder at 512 pixels.
    std::vector<OSType> types = ElementTypes(family);
    EXPECT_NE(std::find(types.begin(), types.end(), 'ic09'), types.end());
    // Checked by an independent reader whenever icnsutils is installed.
    EXPECT_NE(Icns2PngAccepts(scratch, family), std::optional<bool>(false));
}

TEST(IconServices, CustomIconIsGivenBackAsStored) {
    ScratchFolder scratch;
    std::string item = scratch.makeFile("doc.txt", "text");
    std::vector<UInt8> custom = largeCustomFamily();
    GiveCustomIcon(item, custom);
    std::vector<UInt8> family = itemFamily(item);
    EXPECT_EQ(family, custom);
    // Checked by an independent reader whenever icnsutils is installed.
    EXPECT_NE(Icns2PngAccepts(scratch, family), std::optional<bool>(false));

    // Without the flag the resource is not the item's icon.
    GiveCustomIcon(item, custom, false);
    EXPECT_NE(itemFamily(item), custom);
}

TEST(IconServices, FolderCustomIconLivesInItsIconFile) {
    ScratchFolder scratch;
    std::string folder = scratch.makeFolder("folder");
    // The file name really ends in a carriage return, as the Mac's folder icon files do.
    std::string iconFile = folder + "/Icon\r";
    std::ofstream(iconFile).close();
    std::vector<UInt8> custom = largeCustomFamily();
    GiveCustomIcon(iconFile, custom, false);
    // The resource in the icon file is not enough: the folder's own flag decides whether it is
    // used, so the lookup changes only after the next line sets it.
    EXPECT_NE(itemFamily(folder), custom);
    setFinderFlags(folder, kHasCustomIcon);
    EXPECT_EQ(itemFamily(folder), custom);
}

TEST(IconServices, DamagedCustomIconFallsBackToTheKindsIcon) {
    ScratchFolder scratch;
    std::string reference = scratch.makeFile("plain.txt");
    std::string item = scratch.makeFile("doc.txt");
    // The header declares 99 bytes although just 8 exist, so the family cannot be decoded. The
    // result must match a plain file with the same extension.
    GiveCustomIcon(item, {'i', 'c', 'n', 's', 0, 0, 0, 99});
    EXPECT_EQ(itemFamily(item), itemFamily(reference));

    std::string broken = scratch.makeFile("broken.txt");
    // Here the flag announces a custom icon, but the file that should carry it holds ordinary
    // text.
    setFinderFlags(broken, kHasCustomIcon);
    scratch.makeFile("._broken.txt", "garbage, not a sidecar");
    EXPECT_EQ(itemFamily(broken), itemFamily(reference));
}

TEST(IconServices, ApplicationBundleShowsItsOwnIcon) {
    ScratchFolder scratch;
    std::string app = scratch.makeFolder("Tool.app");
    std::filesystem::create_directories(app + "/Contents/Resources");
    std::ofstream(app + "/Contents/Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>CFBundleIconFile</key><string>Tool</string>"
           "<key>CFBundlePackageType</key><string>APPL</string></dict></plist>\n";
    // The property list names "Tool" without an extension, so a PNG or an icns file can satisfy
    // it. The 300-pixel PNG is expected as a single 256-pixel element, whereas the icns file below
    // must come back byte for byte.
    WriteBytes(app + "/Contents/Resources/Tool.png", PNGOfColour(300, 300, Qt::cyan));
    std::vector<UInt8> family = itemFamily(app);
    EXPECT_EQ(ElementTypes(family), std::vector<OSType>{'ic08'});

    std::vector<UInt8> icns = largeCustomFamily();
    // The PNG is removed first so that one candidate exists at a time and the result cannot depend
    // on which extension is preferred.
    std::filesystem::remove(app + "/Contents/Resources/Tool.png");
    WriteBytes(app + "/Contents/Resources/Tool.icns", icns);
    EXPECT_EQ(itemFamily(app), icns);

    // No icon of its own: the generic application icon.
    std::filesystem::remove(app + "/Contents/Resources/Tool.icns");
    EXPECT_EQ(itemFamily(app), systemFamily(kGenericApplicationIcon));
}

TEST(IconServices, KindsGetTheirOwnIcons) {
    ScratchFolder scratch;
    EXPECT_EQ(itemFamily("/"), systemFamily(kGenericHardDiskIcon));
    std::string tool = scratch.makeFile("tool");
    // The file has no extension and no content, so the execute permission is what marks it as a
    // program.
    std::filesystem::permissions(tool, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(itemFamily(tool), systemFamily(kGenericApplicationIcon));
    EXPECT_NE(itemFamily(scratch.makeFile("notes.txt")), itemFamily(scratch.makeFile("x.png")));
}

TEST(IconServices, LabelComesFromTheFinderFlags) {
    ScratchFolder scratch;
    std::string item = scratch.makeFile("doc");
    // The label occupies bits 1 to 3 of the Finder flags: 0x000A & 0x000E is 10, and shifted right
    // by one that gives 5.
    setFinderFlags(item, 0x000A);
    SInt16 label = -1;
    IconRef icon = itemIcon(item, &label);
    EXPECT_EQ(label, 5);
    ReleaseIconRef(icon);
}

TEST(IconServices, ReferenceCountingAndStaleReferences) {
    IconRef icon = nullptr;
    ASSERT_EQ(GetIconRef(0, kSystemIconsCreator, kAlertCautionIcon, &icon), noErr);
    // The count goes from 1 to 2 here, then back to 1 and to 0 with the two releases. The third
    // release must be refused, and so must a later use of the same pointer.
    EXPECT_EQ(AcquireIconRef(icon), noErr);
    EXPECT_EQ(ReleaseIconRef(icon), noErr);
    EXPECT_EQ(ReleaseIconRef(icon), noErr);
    EXPECT_EQ(ReleaseIconRef(icon), invalidIconRefErr);
    IconFamilyHandle family = nullptr;
    EXPECT_EQ(IconRefToIconFamily(icon, kSelectorAllAvailableData, &family), invalidIconRefErr);
    EXPECT_EQ(family, nullptr);
    // A zeroed FSRef names no item, so the lookup has to fail with some error; which one is left
    // open.
    FSRef none{};
    EXPECT_NE(GetIconRefFromFileInfo(&none, 0, nullptr, 0, nullptr, 0, &icon, nullptr), noErr);
}

TEST(IconServices, PlotDrawsTheIconAlignedInTheRectangle) {
    IconRef icon = nullptr;
    ASSERT_EQ(GetIconRef(0, kSystemIconsCreator, kGenericFolderIcon, &icon), noErr);
    QImage canvas(128, 64, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    CGContextRef context = CGContextCreateWithQPainter(&painter);
    CGRect rect = CGRectMake(0, 0, 128, 64);
    EXPECT_EQ(PlotIconRefInContext(context, &rect, kAlignLeft, kTransformNone, nullptr,
                                   kPlotIconRefNormalFlags, icon),
              noErr);
    EXPECT_EQ(PlotIconRefInContext(context, nullptr, kAlignNone, kTransformNone, nullptr, 0, icon),
              paramErr);
    // The context draws through the painter and the painter writes to the canvas, so they are
    // finished in that order before the pixels are read.
    CGContextRelease(context);
    painter.end();
    ReleaseIconRef(icon);

    // Counts pixels that are not fully transparent in the columns from x0 up to but not including
    // x1, over the full height.
    auto opaqueIn = [&](int x0, int x1) {
        int count = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = x0; x < x1; ++x)
                count += qAlpha(canvas.pixel(x, y)) > 0;
        return count;
    };
    // A square icon in a 128 by 64 rectangle is 64 pixels wide, so left alignment confines it to
    // the left half. More than 1024 of that half's 4096 pixels must be painted, and none in the
    // right half.
    EXPECT_GT(opaqueIn(0, 64), 64 * 64 / 4);
    EXPECT_EQ(opaqueIn(64, 128), 0);
}
