/*
 * Erases real files through SecureDelete and judges the outcome by what is left in a scratch
 * folder. The tests either run the installed srm or change PATH, to an empty folder or to one with
 * a recording script in place of srm. SetUp asks for an installed srm in every case, so without it
 * even the tests that change PATH are skipped.
 */
#include "SecureDelete.h"
#include "FileContents.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>

#include <QFile>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "secure-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's, so it needs the string's own writable
        // buffer.
        mRoot = mkdtemp(pattern.data());
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(mRoot, ignored);
    }
    fs::path path(const std::string& name) const { return mRoot / name; }
    const fs::path& root() const { return mRoot; }

  private:
    fs::path mRoot;
};

// PATH as the test wants it, restored afterwards.
class SearchPath {
  public:
    // PATH is copied before the body overwrites it; a pointer kept from getenv could be changed by
    // setenv.
    explicit SearchPath(const std::string& path) : mSaved(getenv("PATH")) {
        setenv("PATH", path.c_str(), 1);
    }
    ~SearchPath() { setenv("PATH", mSaved.c_str(), 1); }

  private:
    std::string mSaved;
};

// The temporary stream closes at the end of the statement, so the contents are written out before
// the next step.
void write(const fs::path& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

std::string read(const fs::path& path) {
    return readFileContents(path).value_or("<missing>");
}

std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order, and ElementsAre compares by position.
    std::sort(names.begin(), names.end());
    return names;
}

BOOL erase(const fs::path& path) {
    return SecureDelete::securelyRemoveFileAtPath(NSFileManager::defaultManager(),
                                                  QFile::decodeName(path.c_str()), nullptr);
}

class SecureDeleteTest : public testing::Test {
  protected:
    void SetUp() override {
        if (system("/usr/bin/which srm >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "srm is not installed";
    }
    ScratchFolder scratch;
};

class ErasedItemTest : public SecureDeleteTest, public testing::WithParamInterface<const char*> {};

TEST_P(ErasedItemTest, ErasesTheItemWithEverythingInItAndItsSidecar) {
    fs::path folder = scratch.path(GetParam());
    fs::create_directories(folder / "nested");
    write(folder / "secret", "secret data");
    write(folder / "._secret", "its resource fork");
    // The inner file bears the tested name too, so a name such as "-rf" is also met below the top
    // folder.
    write(folder / "nested" / GetParam(), "more");
    // This sidecar lies beside the folder, not in it, so removing the folder's tree alone would
    // leave it behind.
    write(scratch.path(std::string("._") + GetParam()), "the folder's sidecar");
    fs::path file = scratch.path(std::string(GetParam()) + " file");
    write(file, "a file on its own");
    write(scratch.path(std::string("._") + GetParam() + " file"), "the file's sidecar");

    EXPECT_TRUE(erase(folder));
    EXPECT_TRUE(erase(file));

    EXPECT_THAT(entries(scratch.root()), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Names, ErasedItemTest,
                         testing::Values("plain", "with space", "-rf", "--", "new\nline",
                                         "quote\"d 'and' $(touch x)"),
                         [](const auto& info) {
                             // Test names may hold letters, digits and underscores only.
                             std::string name = "Name" + std::to_string(info.index) + "_";
                             // The index keeps names distinct once characters are replaced: "--",
                             // the fourth value, becomes "Name3___".
                             for (char c : std::string(info.param))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST_F(SecureDeleteTest, RemovesALinkAndNeverWhatItPointsTo) {
    fs::create_directory(scratch.path("target"));
    write(scratch.path("target/kept"), "kept");
    write(scratch.path("file"), "also kept");
    // With a trailing slash, path lookup follows the link to the folder itself, so "link/" could
    // lead to the target being emptied. Each round must remove both links, or making them again in
    // the next would throw.
    for (const char* spelling : {"link/", "link"}) {
        SCOPED_TRACE(spelling);
        fs::create_directory_symlink("target", scratch.path("link"));
        fs::create_symlink("file", scratch.path("file-link"));

        EXPECT_TRUE(erase(scratch.root() / spelling));
        EXPECT_TRUE(erase(scratch.path("file-link")));

        EXPECT_THAT(entries(scratch.root()), ElementsAre("file", "target"));
        EXPECT_EQ(read(scratch.path("target/kept")), "kept");
        EXPECT_EQ(read(scratch.path("file")), "also kept");
    }
}

TEST_F(SecureDeleteTest, WithoutTheToolTheItemStays) {
    ScratchFolder emptySearchPath;
    SearchPath path(emptySearchPath.root().string());
    write(scratch.path("item"), "stays");

    // The answer is true although nothing was erased, so only the file's contents tell what
    // happened.
    EXPECT_TRUE(erase(scratch.path("item")));

    EXPECT_EQ(read(scratch.path("item")), "stays");
}

// A stand-in tool records the words it is given, one per line of its record.
TEST_F(SecureDeleteTest, GivesTheToolItsOptionsAndThePathAsOneArgument) {
    ScratchFolder tools;
    fs::path record = tools.path("record");
    // The brackets show where each argument begins and ends: a path split at its space would
    // appear as two bracketed words.
    write(tools.path("srm"), "#!/bin/sh\nfor word in \"$@\"; do printf '[%s]' \"$word\"; done "
                             ">> \"$SRM_RECORD\"\necho >> \"$SRM_RECORD\"\n");
    fs::permissions(tools.path("srm"), fs::perms::owner_all);
    // The script's folder comes first, so its srm is found before an installed one.
    SearchPath path(tools.root().string() + ":/usr/bin:/bin");
    setenv("SRM_RECORD", record.c_str(), 1);
    fs::path item = scratch.path("-a \"strange\"\nname");
    write(item, "data");

    EXPECT_TRUE(erase(item));

    unsetenv("SRM_RECORD");
    // The script appends a line for each run, so equality also shows that it ran exactly once.
    EXPECT_EQ(read(record), "[-r][-l][--][" + item.string() + "]\n");
}

} // namespace
