/*
 * Checks which plug-ins finder's plugins command lists, from which folder, and which ones it
 * passes over. The tests lay out bundles in scratch folders where they need them, run the command
 * through runFinder() with a home of their own, and compare standard output as a whole: a line
 * holds a plug-in's identifier, a tab and its path. Bundles that were left out are looked for in
 * standard error, while the exit status stays 0.
 */
#include "FinderProcess.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string builtPlugIn() {
    return buildDirectory() + "/PlugIns/TondraCM.plugin";
}

// A copy of the built plug-in whose Info.plist names other identifiers and another factory
// function, for bundles that are found but do not load.
const char* kInfoNamingAMissingFactory = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>CFBundleIdentifier</key><string>org.example.MissingFactory</string>
  <key>CFBundleExecutable</key><string>TondraCM</string>
  <key>CFPlugInFactories</key><dict>
    <key>0F6E2D4C-1111-4222-8333-944455556666</key><string>NoSuchFactory</string>
  </dict>
  <key>CFPlugInTypes</key><dict>
    <key>2F6522E9-3E66-11D5-80A7-003065B300BC</key>
    <array><string>0F6E2D4C-1111-4222-8333-944455556666</string></array>
  </dict>
</dict></plist>)";

// Has no CFPlugInFactories, so the bundle names no function to make a plug-in with.
const char* kInfoWithoutFactories = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>CFBundleIdentifier</key><string>org.example.NoFactories</string>
</dict></plist>)";

} // namespace

TEST(FinderPlugInsTest, ListsTheBuildsPlugInWhenTheUserHasNone) {
    ScratchFolder home;
    FinderResult result = runFinder({"plugins"}, home.path());
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, "com.zindor.TondraCM\t" + builtPlugIn() + "\n");
    EXPECT_EQ(result.err, "");
}

TEST(FinderPlugInsTest, UsersCopyComesFirstAndHidesTheBuildsOne) {
    ScratchFolder home;
    std::string userCopy = home.path() + "/Library/Contextual Menu Items/TondraCM.plugin";
    // fs::copy() makes no missing parent folders. Into a folder that exists it copies the bundle's
    // contents, so Contents ends up directly below TondraCM.plugin.
    fs::create_directories(userCopy);
    fs::copy(builtPlugIn(), userCopy, fs::copy_options::recursive);

    FinderResult result = runFinder({"plugins"}, home.path());
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, "com.zindor.TondraCM\t" + userCopy + "\n");
    EXPECT_NE(result.err.find(builtPlugIn()), std::string::npos) << result.err;
}

TEST(FinderPlugInsTest, PlugInsFolderIsSearchedAloneAndBadBundlesAreSkipped) {
    ScratchFolder home, folder;
    // An empty folder lists nothing, so the build's own plug-in is not added once --plugins is
    // given.
    EXPECT_EQ(runFinder({"--plugins", folder.path(), "plugins"}, home.path()).out, "");

    fs::copy(builtPlugIn(), folder.path() + "/Good.plugin", fs::copy_options::recursive);
    // The copy comes before the write below: fs::copy() without an overwrite option throws when
    // Info.plist is already there.
    fs::copy(builtPlugIn(), folder.path() + "/MissingFactory.plugin", fs::copy_options::recursive);
    folder.write("MissingFactory.plugin/Contents/Info.plist", kInfoNamingAMissingFactory);
    folder.write("NoFactories.plugin/Contents/Info.plist", kInfoWithoutFactories);
    folder.write("Garbled.plugin/Contents/Info.plist", "<plist><dict><key>");
    folder.write("Plain.plugin", "not a folder");
    folder.write("Other.bundle/Contents/Info.plist", kInfoWithoutFactories);

    FinderResult result = runFinder({"--plugins", folder.path(), "plugins"}, home.path());
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, "com.zindor.TondraCM\t" + folder.path() + "/Good.plugin\n");
    // Plain.plugin is a file; the test checks that it is not listed, but not whether it is
    // reported.
    for (const char* skipped : {"MissingFactory.plugin", "NoFactories.plugin", "Garbled.plugin"})
        EXPECT_NE(result.err.find(skipped), std::string::npos) << skipped << "\n" << result.err;
    // The name does not end in .plugin, so the bundle is expected to go unreported too.
    EXPECT_EQ(result.err.find("Other.bundle"), std::string::npos) << result.err;
}
