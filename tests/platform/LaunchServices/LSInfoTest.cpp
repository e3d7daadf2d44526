/*
 * Builds a folder of plain files, programs, bundles, flagged items and symbolic links, then checks
 * the flags, type, creator and extension that Launch Services reports for them. The fixture
 * creates the items anew before each test, using the Finder info helpers for traits that a name or
 * a mode cannot carry. Tests reach an item by URL or by FSRef and compare whole flag words, so an
 * extra flag fails as surely as a missing one. Later tests cover partial requests, error statuses
 * and a damaged sidecar file.
 */
#include "LaunchServices/LSInfo.h"
#include "ScratchFolder.h"

#include "CarbonCore/Files.h"
#include "CarbonCore/MacErrors.h"
#include "CoreFoundation/CFCppSupport.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr LSItemInfoFlags kPlain = kLSItemInfoIsPlainFile;
constexpr LSItemInfoFlags kFolder = kLSItemInfoIsContainer;
constexpr LSItemInfoFlags kPackage = kLSItemInfoIsContainer | kLSItemInfoIsPackage;
constexpr LSItemInfoFlags kAppBundle = kPackage | kLSItemInfoIsApplication;
// Both bits are expected on every symbolic link. The table adds kPlain for a link to a file or to
// nothing, but no container bit for a link to a folder.
constexpr LSItemInfoFlags kLink = kLSItemInfoIsSymlink | kLSItemInfoIsAliasFile;

CFRef<CFURLRef> urlForPath(const std::string& path) {
    CFRef<CFStringRef> string(CFStringCreateWithStdString(path));
    // The last argument says "not a directory" even for folders, so the URL gives no hint of the
    // kind and the answer has to come from the item on disk.
    return CFRef<CFURLRef>(
        CFURLCreateWithFileSystemPath(nullptr, string.get(), kCFURLPOSIXPathStyle, false));
}

// The item must exist already, since an FSRef is made from it first. Only the Finder info is set,
// as kFSCatInfoFinderInfo is the sole bit passed.
void setFinderInfo(const std::string& path, OSType type, OSType creator, UInt16 flags) {
    FSRef ref;
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr), noErr);
    FSCatalogInfo info{};
    FileInfo fileInfo{type, creator, flags, {0, 0}, 0};
    std::memcpy(info.finderInfo, &fileInfo, sizeof fileInfo);
    ASSERT_EQ(FSSetCatalogInfo(&ref, kFSCatInfoFinderInfo, &info), noErr);
}

void setFolderFlags(const std::string& path, UInt16 flags) {
    FSRef ref;
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr), noErr);
    FSCatalogInfo info{};
    FolderInfo folderInfo{};
    folderInfo.finderFlags = flags;
    // Folders keep a FolderInfo in the same bytes where files keep a FileInfo, hence the separate
    // helper.
    std::memcpy(info.finderInfo, &folderInfo, sizeof folderInfo);
    ASSERT_EQ(FSSetCatalogInfo(&ref, kFSCatInfoFinderInfo, &info), noErr);
}

// A scratch folder holding one item of every kind Launch Services tells apart.
class ItemKinds : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string& root = mScratch.path();
        mScratch.write("Report.txt", "text");
        std::string tool = mScratch.write("tool", "#!/bin/sh\n");
        // The execute permission is what makes this file count as an application; it has no
        // extension and no Finder type.
        chmod(tool.c_str(), 0755);
        // The reverse of "tool": no execute permission is set, and the type 'APPL' alone makes it
        // an application.
        setFinderInfo(mScratch.write("Classic", "code"), 'APPL', 'ttxt', 0);
        std::filesystem::create_directories(root + "/Folder");
        mScratch.write("Viewer.app/Contents/Info.plist", kAppInfo);
        mScratch.write("Viewer.app/Contents/MacOS/Viewer", "");
        // An empty folder with an upper-case extension: it is expected to be an application bundle
        // by name alone, whatever the case.
        std::filesystem::create_directories(root + "/Empty.APP");
        std::filesystem::create_directories(root + "/Notes.rtfd");
        // This folder has no extension, so Contents/Info.plist alone makes it a package. It is not
        // expected to be an application, although the property list says APPL.
        mScratch.write("Loose/Contents/Info.plist", kAppInfo);
        std::filesystem::create_directories(root + "/Flagged");
        // Neither name nor contents mark this folder as a package, only the bundle bit in its
        // Finder flags.
        setFolderFlags(root + "/Flagged", kHasBundle);
        mScratch.write(".hidden", "");
        // Invisible through the Finder flag, where ".hidden" is invisible through its leading dot.
        setFinderInfo(mScratch.write("Quiet", ""), 0, 0, kIsInvisible);
        setFinderInfo(mScratch.write("Report alias", ""), 'TEXT', 'ttxt', kIsAlias);
        // The targets are relative, so they resolve against the folder that holds the links.
        // "nowhere" is never created, which leaves Dangling without a target.
        symlink("Report.txt", (root + "/LinkToFile").c_str());
        symlink("Folder", (root + "/LinkToFolder").c_str());
        symlink("Viewer.app", (root + "/LinkToApp").c_str());
        symlink("nowhere", (root + "/Dangling").c_str());
    }

    std::string path(const std::string& name) const { return mScratch.path() + "/" + name; }

    // The package type and signature here are what the full request on Viewer.app returns as file
    // type 'APPL' and creator 'VIEW'.
    static constexpr const char* kAppInfo =
        R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleExecutable</key><string>Viewer</string>
<key>CFBundlePackageType</key><string>APPL</string>
<key>CFBundleSignature</key><string>VIEW</string>
</dict></plist>)";

    // GoogleTest constructs a new fixture for each test, so a test may add or remove items without
    // affecting another.
    ScratchFolder mScratch;
};

} // namespace

TEST_F(ItemKinds, BasicFlagsByKindThroughURLsAndReferences) {
    struct Case {
        std::string name;
        LSItemInfoFlags expected;
    };
    // References are made to the items themselves, a symbolic link being the link.
    const Case cases[] = {
        {"Report.txt", kPlain},
        {"tool", kPlain | kLSItemInfoIsApplication},
        {"Classic", kPlain | kLSItemInfoIsApplication},
        {"Folder", kFolder},
        {"Viewer.app", kAppBundle},
        {"Empty.APP", kAppBundle},
        {"Notes.rtfd", kPackage},
        {"Loose", kPackage},
        {"Flagged", kPackage},
        {".hidden", kPlain | kLSItemInfoIsInvisible},
        {"Quiet", kPlain | kLSItemInfoIsInvisible},
        {"Report alias", kPlain | kLSItemInfoIsAliasFile},
        {"LinkToFile", kLink | kPlain},
        {"LinkToFolder", kLink},
        {"LinkToApp", kLink},
        {"Dangling", kLink | kPlain},
    };
    for (const Case& c : cases) {
        std::string itemPath = path(c.name);
        LSItemInfoRecord info{};
        ASSERT_EQ(LSCopyItemInfoForURL(urlForPath(itemPath).get(), kLSRequestBasicFlagsOnly, &info),
                  noErr)
            << c.name;
        EXPECT_EQ(info.flags, c.expected) << c.name;
        // No extension was asked for, so none may be returned, even for "Report.txt"; a returned
        // string would also need a release.
        EXPECT_EQ(info.extension, nullptr) << c.name;
        FSRef ref;
        // Without this option the reference would lead to the link's target: LinkToFolder would
        // then report a folder, and Dangling would have nothing to refer to.
        ASSERT_EQ(FSPathMakeRefWithOptions(reinterpret_cast<const UInt8*>(itemPath.c_str()),
                                           kFSPathMakeRefDoNotFollowLeafSymlink, &ref, nullptr),
                  noErr);
        LSItemInfoRecord byRef{};
        ASSERT_EQ(LSCopyItemInfoForRef(&ref, kLSRequestBasicFlagsOnly, &byRef), noErr) << c.name;
        EXPECT_EQ(byRef.flags, c.expected) << c.name;
    }
}

TEST_F(ItemKinds, TheRootFolderIsAVolumeAndATrailingSlashDoesNotFollowALink) {
    LSItemInfoRecord info{};
    ASSERT_EQ(LSCopyItemInfoForURL(urlForPath("/").get(), kLSRequestBasicFlagsOnly, &info), noErr);
    EXPECT_EQ(info.flags, kLSItemInfoIsContainer | kLSItemInfoIsVolume);

    // In POSIX path lookup a trailing slash resolves the link to its folder. The expected flags
    // are those of the link, so the slash must be dropped before the item is examined.
    CFRef<CFStringRef> text(CFStringCreateWithStdString("file://" + path("LinkToFolder") + "/"));
    CFRef<CFURLRef> url(CFURLCreateWithString(nullptr, text.get(), nullptr));
    ASSERT_EQ(LSCopyItemInfoForURL(url.get(), kLSRequestBasicFlagsOnly, &info), noErr);
    EXPECT_EQ(info.flags, kLink);
}

TEST_F(ItemKinds, RequestsFillOnlyWhatTheyAskFor) {
    LSItemInfoRecord info{};
    CFRef<CFURLRef> app = urlForPath(path("Viewer.app"));
    ASSERT_EQ(LSCopyItemInfoForURL(app.get(), kLSRequestAppTypeFlags, &info), noErr);
    // An exact match: the container, package and application bits stay out because only the
    // application type flags were requested.
    EXPECT_EQ(info.flags, kLSItemInfoIsNativeApp);
    EXPECT_EQ(info.filetype, 0u);

    ASSERT_EQ(LSCopyItemInfoForURL(app.get(), kLSRequestAllInfo, &info), noErr);
    EXPECT_EQ(info.flags, kAppBundle | kLSItemInfoIsNativeApp);
    EXPECT_EQ(info.filetype, static_cast<OSType>('APPL'));
    EXPECT_EQ(info.creator, static_cast<OSType>('VIEW'));
    ASSERT_NE(info.extension, nullptr);
    EXPECT_EQ(CFStringCopyStdString(info.extension), "app");
    // The copied extension belongs to the caller. The record keeps the stale pointer until the
    // next call overwrites it.
    CFRelease(info.extension);

    ASSERT_EQ(LSCopyItemInfoForURL(urlForPath(path("Report alias")).get(),
                                   kLSRequestTypeCreator | kLSRequestExtension, &info),
              noErr);
    // The record still held the flags of Viewer.app, so zero shows that the call resets fields
    // that were not requested. The alias bit is absent for the same reason, although the item's
    // Finder info has it.
    EXPECT_EQ(info.flags, 0u);
    EXPECT_EQ(info.filetype, static_cast<OSType>('TEXT'));
    EXPECT_EQ(info.creator, static_cast<OSType>('ttxt'));
    EXPECT_EQ(info.extension, nullptr);

    ASSERT_EQ(LSCopyItemInfoForURL(urlForPath(path(".hidden")).get(), kLSRequestExtension, &info),
              noErr);
    // The leading dot begins the name, so "hidden" is not taken as an extension.
    EXPECT_EQ(info.extension, nullptr);
}

TEST_F(ItemKinds, FailuresAreStatuses) {
    LSItemInfoRecord info{};
    EXPECT_EQ(LSCopyItemInfoForURL(urlForPath(path("missing")).get(), kLSRequestAllInfo, &info),
              fnfErr);
    EXPECT_EQ(LSCopyItemInfoForURL(nullptr, kLSRequestAllInfo, &info), paramErr);
    CFRef<CFURLRef> web(CFURLCreateWithString(nullptr, CFSTR("http://example.org/x"), nullptr));
    EXPECT_EQ(LSCopyItemInfoForURL(web.get(), kLSRequestAllInfo, &info), kLSDataUnavailableErr);

    FSRef zeroed{};
    // A zeroed reference is reported as a bad reference, unlike the reference below, which was
    // valid until its file was removed.
    EXPECT_EQ(LSCopyItemInfoForRef(&zeroed, kLSRequestAllInfo, &info), errFSBadFSRef);
    FSRef ref;
    std::string doomed = mScratch.write("doomed", "");
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(doomed.c_str()), &ref, nullptr), noErr);
    std::filesystem::remove(doomed);
    EXPECT_EQ(LSCopyItemInfoForRef(&ref, kLSRequestAllInfo, &info), fnfErr);
    // The reference still names the removed file, so paramErr instead of fnfErr shows that the
    // null record is refused before the lookup.
    EXPECT_EQ(LSCopyItemInfoForRef(&ref, kLSRequestAllInfo, nullptr), paramErr);
}

TEST_F(ItemKinds, ADamagedSidecarDoesNotHideTheKind) {
    // A "._" file beside an item can carry its Finder info in AppleDouble form. This one cannot be
    // parsed, and the expected result is success with the kind intact and a type of zero.
    mScratch.write("._Report.txt", "not an AppleDouble file");
    LSItemInfoRecord info{};
    ASSERT_EQ(LSCopyItemInfoForURL(urlForPath(path("Report.txt")).get(),
                                   kLSRequestBasicFlagsOnly | kLSRequestTypeCreator, &info),
              noErr);
    EXPECT_EQ(info.flags, kPlain);
    EXPECT_EQ(info.filetype, 0u);
}
