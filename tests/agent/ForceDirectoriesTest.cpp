/*
 * Runs forcePathIncludingLastComponent on real folders below a scratch user's files and compares
 * its answer with what is then on disk. The tests name paths relative to that folder; at() makes
 * them absolute and Path() turns them into the string type the call takes. They cover which levels
 * get made, which folders receive the attributes, and which obstacles make the call answer false.
 */
#include "ForceDirectories.h"

#include "ScratchUser.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

NSString Path(const fs::path& path) {
    return QFile::decodeName(path.c_str());
}

class ForceDirectoriesTest : public testing::Test {
  protected:
    fs::path at(const std::string& relative) const { return user.files() / relative; }
    ScratchUser user;
};

TEST_F(ForceDirectoriesTest, MakesWhatIsMissingAndNothingElse) {
    struct Case {
        const char* name;
        std::string path;
        BOOL includingLastComponent;
        std::vector<std::string> folders; // expected to exist afterwards
        std::vector<std::string> absent;
    } cases[] = {
        {"parents exist, last made", "a", YES, {"a"}, {}},
        {"every missing level made", "b/c/d", YES, {"b", "b/c", "b/c/d"}, {}},
        {"last component never made", "e/f", NO, {"e"}, {"e/f"}},
        {"parent exists: nothing made", "g", NO, {}, {"g"}},
        {"trailing slash", "h/i/", YES, {"h/i"}, {}},
        {"already there", "b/c", YES, {"b/c"}, {"b/c/d/x"}},
    };
    // The cases share one folder and run in order: "already there" needs the b/c that "every
    // missing level made" left behind. The answer is true even when nothing had to be made, as for
    // "g", whose parent is the files folder itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(ForceDirectories::forcePathIncludingLastComponent(Path(at(c.path)),
                                                                      c.includingLastComponent));
        for (const std::string& folder : c.folders)
            EXPECT_TRUE(fs::is_directory(at(folder))) << folder;
        for (const std::string& missing : c.absent)
            EXPECT_FALSE(fs::exists(at(missing))) << missing;
    }
}

TEST_F(ForceDirectoriesTest, GivesTheAttributesToTheFoldersItMakesOnly) {
    fs::create_directory(at("kept"));
    // Set explicitly to 0755, so the starting mode does not depend on the umask and differs from
    // the 0700 passed below. If "kept" were given the attributes too, the last check would fail.
    fs::permissions(at("kept"), fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
    EXPECT_TRUE(ForceDirectories::forcePathIncludingLastComponent(
        Path(at("kept/made/last")), YES, {{NSFilePosixPermissions, 0700}}));
    auto permissions = [&](const char* path) {
        return fs::status(at(path)).permissions() & fs::perms::all;
    };
    EXPECT_EQ(permissions("kept/made"), fs::perms::owner_all);
    EXPECT_EQ(permissions("kept/made/last"), fs::perms::owner_all);
    EXPECT_NE(permissions("kept"), fs::perms::owner_all);
}

TEST_F(ForceDirectoriesTest, FailsWhereAComponentIsNotAFolderOrCannotBeMade) {
    std::ofstream(at("file")) << "a plain file";
    // The link's target does not exist. The call must fail and must not create "nowhere" by
    // following the link.
    fs::create_symlink(at("nowhere"), at("dangling"));
    fs::create_directory(at("to-folder"));
    fs::create_directory_symlink(at("to-folder"), at("linked"));
    fs::create_directory(at("locked"));
    // Without write permission no entry can be added to the folder, so already the first missing
    // level, "locked/x", cannot be made.
    fs::permissions(at("locked"), fs::perms::owner_read | fs::perms::owner_exec);

    EXPECT_FALSE(ForceDirectories::forcePathIncludingLastComponent(Path(at("file")), YES));
    // The last component is left out here, yet the call still fails, because "file" stands where a
    // parent folder is needed.
    EXPECT_FALSE(ForceDirectories::forcePathIncludingLastComponent(Path(at("file/x/y")), NO));
    EXPECT_FALSE(ForceDirectories::forcePathIncludingLastComponent(Path(at("dangling/x")), YES));
    EXPECT_FALSE(fs::exists(at("nowhere")));
    if (geteuid() != 0) { // root writes anywhere
        EXPECT_FALSE(
            ForceDirectories::forcePathIncludingLastComponent(Path(at("locked/x/y")), YES));
        EXPECT_FALSE(fs::exists(at("locked/x")));
    }
    // A link to a folder counts as the folder.
    EXPECT_TRUE(ForceDirectories::forcePathIncludingLastComponent(Path(at("linked/x")), YES));
    EXPECT_TRUE(fs::is_directory(at("to-folder/x")));
}

} // namespace
