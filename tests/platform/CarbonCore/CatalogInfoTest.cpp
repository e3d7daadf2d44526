/*
 * Checks the catalog information of real files, folders and volumes, and what may be written back.
 * placeOf asks in one call for an item's IDs, volume, name and parent, and the tests compare these
 * between items, since most IDs can't be known beforehand. Folders at the root of a volume get
 * fixed IDs and no POSIX parent. The name of the root volume depends on an environment variable,
 * which the fixture clears around each test.
 */
#include "CarbonCore/Files.h"
#include "CarbonCore/MacErrors.h"
#include "FileRefTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>

namespace {

constexpr FSCatalogInfoBitmap kPlaceInfo =
    kFSCatInfoNodeFlags | kFSCatInfoParentDirID | kFSCatInfoNodeID | kFSCatInfoVolume;

// What placeOf learned about an item. The other fields mean something only when status is noErr,
// so tests check that first.
struct Place {
    OSErr status = noErr;
    FSCatalogInfo info{};
    std::u16string name;
    FSRef parent{};
};

Place placeOf(const FSRef& ref) {
    Place place;
    HFSUniStr255 name{};
    place.status = FSGetCatalogInfo(&ref, kPlaceInfo, &place.info, &name, nullptr, &place.parent);
    // The name carries its length in UTF-16 units, so it is copied by count and not up to a
    // terminator.
    place.name.assign(reinterpret_cast<const char16_t*>(name.unicode), name.length);
    return place;
}

Place placeOf(const std::string& path) {
    return placeOf(RefOf(path));
}

// A folder whose ".." lies on another device is a mount point. "/" gives false, since its parent
// is itself, and so does a path that doesn't exist.
bool isMountPoint(const std::string& path) {
    struct stat item {
    }, parent{};
    return stat(path.c_str(), &item) == 0 && stat((path + "/..").c_str(), &parent) == 0 &&
           item.st_dev != parent.st_dev;
}

// An entry of the root folder that lies on the root volume itself.
std::string itemInRootFolder() {
    struct stat root {};
    stat("/", &root);
    DIR* directory = opendir("/");
    std::string found;
    while (dirent* entry = readdir(directory)) {
        std::string path = std::string("/") + entry->d_name;
        struct stat item {};
        // lstat doesn't follow links, so a link in the root folder isn't taken for the folder it
        // leads to, which could have another parent. Comparing devices leaves out mount points
        // such as /proc. The result is empty if nothing fits.
        if (entry->d_name[0] != '.' && lstat(path.c_str(), &item) == 0 && S_ISDIR(item.st_mode) &&
            item.st_dev == root.st_dev) {
            found = path;
            break;
        }
    }
    closedir(directory);
    return found;
}

// The variable belongs to the whole process: one set outside would change the expected default
// name, and one set by a test would reach the next.
class CatalogInfo : public ::testing::Test {
  protected:
    void SetUp() override { unsetenv("TONDRA_ROOT_VOLUME_NAME"); }
    void TearDown() override { unsetenv("TONDRA_ROOT_VOLUME_NAME"); }
};

TEST_F(CatalogInfo, RootFoldersAndTheirChildren) {
    Place root = placeOf("/");
    ASSERT_EQ(root.status, noErr);
    EXPECT_EQ(root.info.nodeFlags & kFSNodeIsDirectoryMask, kFSNodeIsDirectoryMask);
    EXPECT_EQ(root.info.nodeID, fsRtDirID);
    EXPECT_EQ(root.info.parentDirID, fsRtParID);
    EXPECT_EQ(root.name, u"Macintosh HD");
    EXPECT_LT(root.info.volume, 0);

    std::string child = itemInRootFolder();
    ASSERT_FALSE(child.empty());
    Place inRoot = placeOf(child);
    ASSERT_EQ(inRoot.status, noErr);
    EXPECT_EQ(inRoot.info.parentDirID, fsRtDirID) << child;
    // HFS keeps the IDs below 16 for itself, so an ordinary item must get a larger one.
    EXPECT_GT(inRoot.info.nodeID, 15u) << child;
    EXPECT_EQ(inRoot.info.volume, root.info.volume);
    FSRef rootRef = RefOf("/");
    EXPECT_EQ(FSCompareFSRefs(&inRoot.parent, &rootRef), noErr);

    setenv("TONDRA_ROOT_VOLUME_NAME", "Test Disk", 1);
    // The name has already been asked for once in this test, so the new value must take effect
    // without a restart.
    EXPECT_EQ(placeOf("/").name, u"Test Disk");
}

TEST_F(CatalogInfo, ItemsOnOtherVolumes) {
    Place root = placeOf("/");
    for (std::string mountPoint : {"/proc", "/dev/shm"}) {
        // Containers and other systems may lack these mounts; such a volume is passed over, not
        // reported as a failure.
        if (!isMountPoint(mountPoint))
            continue;
        Place volumeRoot = placeOf(mountPoint);
        ASSERT_EQ(volumeRoot.status, noErr) << mountPoint;
        EXPECT_NE(volumeRoot.info.volume, root.info.volume) << mountPoint;
        EXPECT_LT(volumeRoot.info.volume, 0) << mountPoint;
        EXPECT_EQ(volumeRoot.info.nodeID, fsRtDirID) << mountPoint;
        EXPECT_EQ(volumeRoot.info.parentDirID, fsRtParID) << mountPoint;
        std::u16string lastComponent(mountPoint.begin() + mountPoint.rfind('/') + 1,
                                     mountPoint.end());
        EXPECT_EQ(volumeRoot.name, lastComponent);
        // The root of a volume has no parent in the catalog, although /dev/shm has /dev above it
        // in the POSIX tree. The parent reference must come back as all zeros.
        FSRef zeroed{};
        EXPECT_EQ(std::memcmp(&volumeRoot.parent, &zeroed, sizeof zeroed), 0);

        HFSUniStr255 volumeName{};
        FSRef volumeRootRef{};
        FSVolumeRefNum actual = 0;
        // Looks the volume up by its reference number, not by index, and must come back to the
        // same number, name and root folder.
        ASSERT_EQ(FSGetVolumeInfo(volumeRoot.info.volume, 0, &actual, kFSVolInfoNone, nullptr,
                                  &volumeName, &volumeRootRef),
                  noErr);
        EXPECT_EQ(actual, volumeRoot.info.volume);
        EXPECT_EQ(
            std::u16string(reinterpret_cast<char16_t*>(volumeName.unicode), volumeName.length),
            lastComponent);
        FSRef mountPointRef = RefOf(mountPoint);
        EXPECT_EQ(FSCompareFSRefs(&volumeRootRef, &mountPointRef), noErr);
    }
}

TEST_F(CatalogInfo, FilesInFolders) {
    ScratchFolder scratch;
    MakeFolder(In(scratch, "folder"));
    MakeFile(In(scratch, "folder/a:b"), "12345");
    Place folder = placeOf(In(scratch, "folder"));
    Place file = placeOf(In(scratch, "folder/a:b"));
    ASSERT_EQ(file.status, noErr);
    EXPECT_EQ(file.info.nodeFlags & kFSNodeIsDirectoryMask, 0);
    EXPECT_EQ(file.info.parentDirID, folder.info.nodeID);
    EXPECT_EQ(file.info.volume, folder.info.volume);
    // The colon of the POSIX name appears as a slash, the same exchange that alias records make.
    EXPECT_EQ(file.name, u"a/b");
    FSRef folderRef = RefOf(In(scratch, "folder"));
    EXPECT_EQ(FSCompareFSRefs(&file.parent, &folderRef), noErr);

    FSCatalogInfo sizes{};
    FSRef fileRef = RefOf(In(scratch, "folder/a:b"));
    ASSERT_EQ(FSGetCatalogInfo(&fileRef, kFSCatInfoDataSizes, &sizes, nullptr, nullptr, nullptr),
              noErr);
    EXPECT_EQ(sizes.dataLogicalSize, 5u);

    // IDs belong to the object, not to its name or place.
    ASSERT_EQ(std::rename(In(scratch, "folder/a:b").c_str(), In(scratch, "moved").c_str()), 0);
    // Uses the reference taken before the move, which must follow the file to its new name and
    // folder.
    Place moved = placeOf(fileRef);
    ASSERT_EQ(moved.status, noErr);
    EXPECT_EQ(moved.info.nodeID, file.info.nodeID);
    EXPECT_EQ(moved.name, u"moved");
    EXPECT_EQ(moved.info.parentDirID, placeOf(In(scratch)).info.nodeID);
}

TEST_F(CatalogInfo, SetsDatesAndModeAndRefusesTheRest) {
    ScratchFolder scratch;
    MakeFile(In(scratch, "file"));
    FSRef ref = RefOf(In(scratch, "file"));
    FSCatalogInfo wanted{};
    // Seconds are counted from the start of 1904 and this value is above 2147483647, so handling
    // it as a signed number would show. In Unix time it is 3000000000 - 2082844800 = 917155200.
    wanted.contentModDate.lowSeconds = 3000000000u;
    wanted.permissions[2] = 0640;
    ASSERT_EQ(FSSetCatalogInfo(&ref, kFSCatInfoContentMod | kFSCatInfoPermissions, &wanted), noErr);
    FSCatalogInfo read{};
    ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoContentMod | kFSCatInfoPermissions, &read, nullptr,
                               nullptr, nullptr),
              noErr);
    EXPECT_EQ(read.contentModDate.lowSeconds, 3000000000u);
    // Only the permission bits are compared, since the word may also hold others, such as the file
    // type.
    EXPECT_EQ(read.permissions[2] & 07777, 0640u);

    // A node ID can be read but not set, so asking to set it is an error and isn't silently
    // ignored.
    EXPECT_EQ(FSSetCatalogInfo(&ref, kFSCatInfoNodeID, &wanted), paramErr);
    // Stands for an FSSpec output: any pointer but null in that place must be refused, even when
    // no other information is asked for.
    int fsSpec = 0;
    EXPECT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &fsSpec, nullptr), paramErr);
    ASSERT_EQ(unlink(In(scratch, "file").c_str()), 0);
    EXPECT_EQ(FSGetCatalogInfo(&ref, kPlaceInfo, &read, nullptr, nullptr, nullptr), fnfErr);
}

} // namespace

namespace {

TEST_F(CatalogInfo, FinderInfoPartsAreWrittenSeparately) {
    ScratchFolder scratch;
    MakeFile(In(scratch, "file"));
    FSRef ref = RefOf(In(scratch, "file"));
    FSCatalogInfo written{};
    FileInfo fileInfo{'TEXT', 'ttxt', kIsAlias, {0, 0}, 0};
    std::memcpy(written.finderInfo, &fileInfo, sizeof fileInfo);
    written.extFinderInfo[0] = 0x55;
    // The extended half is written first, so the second call must keep it while it stores the
    // basic half; the joint read below then finds both.
    ASSERT_EQ(FSSetCatalogInfo(&ref, kFSCatInfoFinderXInfo, &written), noErr);
    ASSERT_EQ(FSSetCatalogInfo(&ref, kFSCatInfoFinderInfo, &written), noErr);

    FSCatalogInfo read{};
    ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoFinderInfo | kFSCatInfoFinderXInfo, &read, nullptr,
                               nullptr, nullptr),
              noErr);
    FileInfo readInfo;
    // The field is a plain byte array, so it is copied into the structure instead of being cast,
    // which would break the aliasing rules.
    std::memcpy(&readInfo, read.finderInfo, sizeof readInfo);
    EXPECT_EQ(readInfo.fileType, OSType('TEXT'));
    EXPECT_EQ(readInfo.fileCreator, OSType('ttxt'));
    EXPECT_EQ(readInfo.finderFlags, kIsAlias);
    EXPECT_EQ(read.extFinderInfo[0], 0x55);
}

} // namespace
