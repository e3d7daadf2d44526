// The insertion location as the plug-in reduces what the Finder reports, asked of this process
// playing the Finder.
#include "PlugInUnderTest.h"
#include "ScratchFolder.h"
#include "StagedFinder.h"

#include "CarbonCore/Files.h"
#include "CarbonCore/MacErrors.h"
#include "CarbonCore/MacMemory.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>

namespace {

// Turns a reference back into a path so that comparisons can be made on text. A reference that
// yields no path gives "<no path>", which fails the caller's EXPECT_EQ with a readable value.
std::string pathOf(const FSRef& item) {
    char path[PATH_MAX] = {};
    if (FSRefMakePath(&item, reinterpret_cast<UInt8*>(path), sizeof path) != noErr)
        return "<no path>";
    return path;
}

// Sets the alias flag in the Finder info of an existing file; its content stays as it was. An
// ASSERT that fails here records the failure and leaves this helper, but the calling SetUp carries
// on.
void markAsAliasFile(const std::string& path) {
    FSRef file = {};
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &file, nullptr), noErr);
    FSCatalogInfo info = {};
    FileInfo finderInfo = {};
    finderInfo.finderFlags = kIsAlias;
    // The catalog record holds the Finder info as plain bytes, hence the copy.
    // kFSCatInfoFinderInfo limits the write to that field, so the zeroed rest of info does not
    // reach the file.
    std::memcpy(info.finderInfo, &finderInfo, sizeof finderInfo);
    ASSERT_EQ(FSSetCatalogInfo(&file, kFSCatInfoFinderInfo, &info), noErr);
}

class InsertionLocationTest : public ::testing::Test {
  protected:
    // Documents gets one item of each kind the cases report: a plain file, a flagged alias file
    // and a package folder. The .keep file is there so that Other exists as a second window
    // target.
    void SetUp() override {
        mItems.write("Documents/Letter.txt", "text");
        mItems.write("Documents/Shortcut", "");
        markAsAliasFile(item("Documents/Shortcut"));
        mItems.write("Documents/Tool.app/Contents/Info.plist", "<plist/>");
        mItems.write("Other/.keep", "");
        stageFinder(&mFinder);
    }
    void TearDown() override { unstageFinder(); }

    std::string item(const std::string& relative) const { return mItems.path() + "/" + relative; }

    ScratchFolder mItems;
    StagedFinder mFinder;
};

TEST_F(InsertionLocationTest, ReducesWhatTheFinderReportsToAFolder) {
    struct Case {
        std::string reported;
        std::optional<std::string> windowTarget;
        std::string expected;
        std::string diagnostics;
    };
    std::string documents = item("Documents"), package = item("Documents/Tool.app");
    // A file or alias file reduces to the folder holding it, a plain folder or the volume stays
    // itself. A package depends on the front window: if the window shows the package, the package
    // is kept; if it shows Other, the result is the package's parent, Documents. With no window
    // answer the package is kept and the failed lookup is printed, -1701 being errAEDescNotFound.
    const Case cases[] = {
        {documents, documents, documents, ""},
        {"/", documents, "/", ""},
        {item("Documents/Letter.txt"), documents, documents, ""},
        {item("Documents/Shortcut"), documents, documents, ""},
        {package, package, package, ""},
        {package, item("Other"), documents, ""},
        {package, std::nullopt, package, "AEGetParamDesc: -1701\n"},
    };
    for (const Case& c : cases) {
        mFinder.insertionLocation = c.reported;
        mFinder.windowTarget = c.windowTarget;
        FSRef location = {};
        // The capture encloses just the call, so that its output can be compared exactly; six of
        // the seven cases expect no output at all.
        testing::internal::CaptureStdout();
        OSStatus status = plugInFunctions().getInsertionLocation(&location);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.diagnostics) << c.reported;
        EXPECT_EQ(status, noErr) << c.reported;
        // canonical resolves symbolic links in the expected path, so a scratch folder reached
        // through a link does not make equal folders look different.
        EXPECT_EQ(pathOf(location), std::filesystem::canonical(c.expected).string()) << c.reported;
    }
}

TEST_F(InsertionLocationTest, TakesTheFirstOfSeveralAnswersAndAsksOnlyWhatItNeeds) {
    mFinder.insertionLocation = item("Documents");
    // The answer becomes a list of three: Documents, then "/" twice. Taking any but the first
    // would give "/".
    mFinder.extraListItems = 2;
    FSRef location = {};
    ASSERT_EQ(plugInFunctions().getInsertionLocation(&location), noErr);
    EXPECT_EQ(pathOf(location), std::filesystem::canonical(item("Documents")).string());
    // The location, then its file reference; a folder needs no front window.
    EXPECT_EQ(mFinder.questions, 2);
}

// The staged Finder refuses with errAENoSuchObject, yet the plug-in's result is errAEDescNotFound,
// the error for a parameter missing from the reply.
TEST_F(InsertionLocationTest, AFailedQuestionIsReturnedAndMakesNoAlias) {
    mFinder.insertionLocation = std::nullopt;
    FSRef location = {};
    EXPECT_EQ(plugInFunctions().getInsertionLocation(&location), errAEDescNotFound);

    // A marker that is compared but never dereferenced. Starting from nullptr would not tell a
    // handle left alone from one that was reset to null.
    auto* untouched = reinterpret_cast<AliasHandle>(0x1);
    AliasHandle alias = untouched;
    EXPECT_EQ(plugInFunctions().getInsertionLocationAlias(&alias), errAEDescNotFound);
    EXPECT_EQ(alias, untouched);
}

// The Finder reports a file, but the alias must lead to the folder around it: the reduction
// happens before the alias is made. The handle belongs to the caller, who disposes of it.
TEST_F(InsertionLocationTest, AliasOfTheLocationResolvesToIt) {
    mFinder.insertionLocation = item("Documents/Letter.txt");
    AliasHandle alias = nullptr;
    ASSERT_EQ(plugInFunctions().getInsertionLocationAlias(&alias), noErr);
    FSRef resolved = {};
    Boolean wasChanged = false;
    ASSERT_EQ(FSResolveAlias(nullptr, alias, &resolved, &wasChanged), noErr);
    EXPECT_EQ(pathOf(resolved), std::filesystem::canonical(item("Documents")).string());
    DisposeHandle(reinterpret_cast<Handle>(alias));
}

// Needs no staged Finder, since no question is sent. The identifier is compared with regard to
// case, so "com.apple.Finder" does not match, and the plug-in's own bundle identifier is not taken
// for that of the process it runs in.
TEST(ProcessIdentityTest, KnowsThisProcessAsTheFinder) {
    const PlugInFunctions& functions = plugInFunctions();
    EXPECT_TRUE(functions.currentProcessIsFinder());
    EXPECT_TRUE(functions.currentProcessHasBundleID(CFSTR("com.apple.finder")));
    EXPECT_FALSE(functions.currentProcessHasBundleID(CFSTR("com.apple.Finder")));
    EXPECT_FALSE(functions.currentProcessHasBundleID(CFSTR("com.zindor.TondraCM")));
}

} // namespace
