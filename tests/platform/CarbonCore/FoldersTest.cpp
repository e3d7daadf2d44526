/*
 * Checks FSFindFolder against a home folder that starts out empty. The fixture points HOME at a
 * scratch folder before a test and sets it back afterwards; Find makes one call and pairs its
 * status with the path of the folder found. The tests cover lookup and creation, a desktop folder
 * named in user-dirs.dirs, and requests that must fail.
 */
#include "CarbonCore/Folders.h"
#include "CarbonCore/MacErrors.h"
#include "FileRefTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace {

// Points HOME at a fresh folder, with no XDG settings of the user's in the way.
class Folders : public ::testing::Test {
  protected:
    void SetUp() override {
        mSavedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", home().c_str(), 1);
        // Cleared here and not in TearDown, so a value set by one test is gone before the next one
        // starts.
        unsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override { setenv("HOME", mSavedHome.c_str(), 1); }

    std::string home() const { return In(mHome); }

    struct Found {
        OSErr status;
        std::string path;
    };
    static Found Find(OSType type, Boolean create, FSVolumeRefNum domain = kUserDomain) {
        FSRef ref{};
        OSErr status = FSFindFolder(domain, type, create, &ref);
        return {status, status == noErr ? PathOf(ref) : std::string()};
    }

  private:
    ScratchFolder mHome;
    std::string mSavedHome;
};

bool exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

TEST_F(Folders, FindsExistingAndCreatesOnlyWhenAsked) {
    struct Case {
        OSType type;
        const char* relative;
    };
    // Library comes before the two folders inside it: making either of those first would make
    // Library too, and the fnfErr expected for it would not come.
    const Case cases[] = {
        {kDomainTopLevelFolderType, ""},
        {kDesktopFolderType, "/Desktop"},
        {kDomainLibraryFolderType, "/Library"},
        {kPreferencesFolderType, "/Library/Preferences"},
        {kCachedDataFolderType, "/Library/Caches"},
    };
    for (const Case& c : cases) {
        std::string expected = home() + c.relative;
        // The top-level folder is HOME itself and already exists, so it has no missing state to
        // check.
        if (*c.relative) {
            EXPECT_EQ(Find(c.type, kDontCreateFolder).status, fnfErr) << c.relative;
            EXPECT_FALSE(exists(expected)) << c.relative;
        }
        Found created = Find(c.type, kCreateFolder);
        EXPECT_EQ(created.status, noErr) << c.relative;
        EXPECT_EQ(created.path, expected);
        Found existing = Find(c.type, kDontCreateFolder, kOnSystemDisk);
        EXPECT_EQ(existing.status, noErr) << c.relative;
        EXPECT_EQ(existing.path, expected);
    }
    struct stat info {};
    ASSERT_EQ(stat((home() + "/Library").c_str(), &info), 0);
    // The mask drops the file type bits, leaving the permissions: only the owner may enter.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(Folders, DesktopFollowsTheXDGSettings) {
    MakeFolder(home() + "/.config");
    MakeFolder(home() + "/Schreib \"tisch\"");
    // In the file the quotes of the name are escaped with a backslash. The reader has to pass over
    // the comment and the download line, allow leading spaces, expand $HOME and undo the escapes.
    MakeFile(home() + "/.config/user-dirs.dirs",
             "# written by xdg-user-dirs-update\n"
             "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
             "  XDG_DESKTOP_DIR=\"$HOME/Schreib \\\"tisch\\\"\"\n");
    EXPECT_EQ(Find(kDesktopFolderType, kDontCreateFolder).path, home() + "/Schreib \"tisch\"");

    ScratchFolder config;
    setenv("XDG_CONFIG_HOME", In(config).c_str(), 1);
    MakeFile(In(config, "user-dirs.dirs"), "XDG_DESKTOP_DIR=\"" + In(config) + "\"\n");
    EXPECT_EQ(Find(kDesktopFolderType, kDontCreateFolder).path, In(config));

    // A value that is neither under $HOME nor absolute is ignored.
    MakeFile(In(config, "user-dirs.dirs"), "XDG_DESKTOP_DIR=\"Desktop\"\n");
    // The lookup falls back to Desktop under HOME, which does not exist, and not to the settings
    // in .config, which still name an existing folder.
    EXPECT_EQ(Find(kDesktopFolderType, kDontCreateFolder).status, fnfErr);
    EXPECT_FALSE(exists(home() + "/Desktop"));
}

TEST_F(Folders, RefusesWhatItCannotFind) {
    MakeFile(home() + "/Library");
    EXPECT_EQ(Find(kDomainLibraryFolderType, kCreateFolder).status, dirNFErr);
    EXPECT_NE(Find(kPreferencesFolderType, kCreateFolder).status, noErr);
    EXPECT_EQ(Find('zzzz', kCreateFolder).status, fnfErr);
    EXPECT_EQ(Find(kDomainTopLevelFolderType, kDontCreateFolder, kSystemDomain).status, fnfErr);
    EXPECT_EQ(FSFindFolder(kUserDomain, kDomainTopLevelFolderType, kDontCreateFolder, nullptr),
              paramErr);
}

} // namespace
