// How the offered commands are presented: in one submenu or directly in the Finder's menu,
// with the titles of the user's language.
#include "ClickScene.h"
#include "PlugInUnderTest.h"

#include "TondraCommands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

// The text form of the menu: a title, a tab and the command ID, with submenu items indented by two
// spaces under a line without an ID. This is the set for one file, so the paste commands 1003 to
// 1005 are absent.
const char* const kFilesSubmenu = "Tondra\n"
                                  "  Cut\t1001\n"
                                  "  Copy\t1002\n"
                                  "  Move To\t1006\n"
                                  "  Copy To\t1007\n"
                                  "  Preferences\t1009\n";
// The same commands without the submenu: each title carries the "Tondra " prefix in place of the
// indentation, and the IDs stay the same.
const char* const kFilesFlat = "Tondra Cut\t1001\n"
                               "Tondra Copy\t1002\n"
                               "Tondra Move To\t1006\n"
                               "Tondra Copy To\t1007\n"
                               "Tondra Preferences\t1009\n";

class MenuConstructionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        mFile = mScene.folder().write("Items/Letter.txt", "text");
        mFolder = mScene.folder().makeFolder("Items/Photos");
    }

    ClickScene mScene;
    std::string mFile;
    std::string mFolder;
};

TEST_F(MenuConstructionTest, ShowSubmenuChoosesThePresentation) {
    struct Case {
        std::optional<std::string> stored;
        const char* expected;
    };
    // The stored value is a property list fragment, and nullopt leaves the setting absent. Just a
    // number equal to zero, integer or real, gives the flat menu. Other numbers, the string "0"
    // and even the boolean false keep the submenu, as does an absent setting.
    const Case cases[] = {
        {std::nullopt, kFilesSubmenu},
        {"<integer>0</integer>", kFilesFlat},
        {"<integer>1</integer>", kFilesSubmenu},
        {"<integer>-3</integer>", kFilesSubmenu},
        {"<real>0.0</real>", kFilesFlat},
        {"<string>0</string>", kFilesSubmenu},
        {"<false/>", kFilesSubmenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("absent"));
        mScene.storeShowSubmenu(c.stored);
        EXPECT_EQ(mScene.menuFor({mFile}), c.expected);
    }
}

// Three clicks in one process with the setting changed in between. A value remembered from the
// first click would fail the second check, and one remembered from the second would fail the
// third.
TEST_F(MenuConstructionTest, ASettingChangedByAnotherProcessIsSeenOnTheNextClick) {
    EXPECT_EQ(mScene.menuFor({mFile}), kFilesSubmenu);
    mScene.storeShowSubmenu("<integer>0</integer>");
    EXPECT_EQ(mScene.menuFor({mFile}), kFilesFlat);
    mScene.storeShowSubmenu("<integer>1</integer>");
    EXPECT_EQ(mScene.menuFor({mFile}), kFilesSubmenu);
}

// Checks four command sets in both presentations, with both expected texts built from one list of
// commands. A second volume is needed because Paste Securely appears in the case whose cut item
// lies on another volume than the folder clicked.
TEST_F(MenuConstructionTest, CommandSetsInBothPresentations) {
    std::optional<std::string> elsewhere = mScene.folderOnAnotherVolume();
    if (!elsewhere)
        GTEST_SKIP() << "no second volume on this machine";
    std::string copied = mScene.folder().write("Clip/Copied.txt", "copied");
    std::string cut = *elsewhere + "/Cut.txt";
    // The unnamed stream is closed at the end of the statement, so the file is complete before the
    // clipboard refers to it.
    std::ofstream(cut) << "cut";

    struct Case {
        const char* what;
        std::string clipboardItem;
        SInt32 clipboardCommand;
        std::vector<std::string> items;
        std::vector<std::pair<const char*, SInt32>> commands;
    };
    // The number in each name is the sum of the command groups expected: 0x01 for Cut and Move To,
    // 0x02 for Copy and Copy To, 0x04 for Paste, 0x08 for Paste Alias, 0x10 for Paste Securely. So
    // 0x17 is 0x01 + 0x02 + 0x04 + 0x10, while 0x0E lacks 0x01 and therefore has neither Cut nor
    // Move To.
    const Case cases[] = {
        {"0x03, files only",
         copied,
         kTondraCmdCopy,
         {mFile},
         {{"Cut", 1001}, {"Copy", 1002}, {"Move To", 1006}, {"Copy To", 1007}}},
        {"0x17, a folder and items cut on another volume",
         cut,
         kTondraCmdCut,
         {mFolder},
         {{"Cut", 1001},
          {"Copy", 1002},
          {"Paste", 1003},
          {"Paste Securely", 1004},
          {"Move To", 1006},
          {"Copy To", 1007}}},
        {"0x0C, a volume and copied items",
         copied,
         kTondraCmdCopy,
         {"/"},
         {{"Paste", 1003}, {"Paste Alias", 1005}}},
        {"0x0E, a protected folder and copied items",
         copied,
         kTondraCmdCopy,
         {mScene.home() + "/Desktop"},
         {{"Copy", 1002}, {"Paste", 1003}, {"Paste Alias", 1005}, {"Copy To", 1007}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mScene.putOnClipboard({c.clipboardItem}, c.clipboardCommand);
        // For {"Paste", 1003} the loop adds "  Paste\t1003\n" to the submenu text and "Tondra
        // Paste\t1003\n" to the flat one. Preferences closes both texts and is left out of the
        // case lists.
        std::string submenu = "Tondra\n", flat;
        for (auto [title, id] : c.commands) {
            submenu += std::string("  ") + title + "\t" + std::to_string(id) + "\n";
            flat += std::string("Tondra ") + title + "\t" + std::to_string(id) + "\n";
        }
        submenu += "  Preferences\t1009\n";
        flat += "Tondra Preferences\t1009\n";
        // Clears the zero that the previous case stored; without this the second case would get
        // the flat menu here.
        mScene.storeShowSubmenu(std::nullopt);
        EXPECT_EQ(mScene.menuFor(c.items), submenu);
        mScene.storeShowSubmenu("<integer>0</integer>");
        EXPECT_EQ(mScene.menuFor(c.items), flat);
    }
}

TEST_F(MenuConstructionTest, TitlesFollowTheUsersLanguage) {
    setenv("LANG", "fr_FR.UTF-8", 1);
    mScene.storeShowSubmenu("<integer>0</integer>");
    // Titles are expected in UTF-8, \xC3\xA9 being an e with an acute accent. The last title is
    // split after the escape because the following f is a hexadecimal digit and would be read as
    // part of it; the p in the Move To title is not, so that literal needs no split.
    EXPECT_EQ(mScene.menuFor({mFile}), "Tondra Couper\t1001\n"
                                         "Tondra Copier\t1002\n"
                                         "Tondra D\xC3\xA9placer vers\t1006\n"
                                         "Tondra Copier vers\t1007\n"
                                         "Tondra Pr\xC3\xA9"
                                         "f\xC3\xA9rences\t1009\n");
}

// Both LANG and the second entry of LANGUAGE ask for French. German titles therefore show that
// LANGUAGE goes before LANG, and that its first entry goes before the later ones.
TEST_F(MenuConstructionTest, LanguageComesFirstAmongTheLocaleVariables) {
    setenv("LANG", "fr_FR.UTF-8", 1);
    setenv("LANGUAGE", "de_DE:fr", 1);
    EXPECT_EQ(mScene.menuFor({mFile}), "Tondra\n"
                                         "  Ausschneiden\t1001\n"
                                         "  Kopieren\t1002\n"
                                         "  Verschieben nach\t1006\n"
                                         "  Kopieren nach\t1007\n"
                                         "  Einstellungen\t1009\n");
}

// Japanese is asked for by a well-formed locale name, so the English titles come from the missing
// table. The command IDs and the submenu are unaffected.
TEST_F(MenuConstructionTest, ALanguageWithoutATableShowsEnglish) {
    setenv("LANG", "ja_JP.UTF-8", 1);
    EXPECT_EQ(mScene.menuFor({mFile}), kFilesSubmenu);
}

} // namespace
