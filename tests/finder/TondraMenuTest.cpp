// The Tondra menu as a person sees it through `finder menu`, on real folders, with the private
// clipboard empty, copied or cut, and the secure-removal tool found or not.
#include "FinderProcess.h"
#include "ScratchFolder.h"

#include "TondraClipboard.h"
#include "TondraCommands.h"

#include "CarbonCore/Files.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sys/stat.h>

namespace {

// Cut and CutElsewhere differ only in the volume that holds the cut file: the scratch folder's
// own, or another one.
enum class Clipboard { Empty, Copied, Cut, CutElsewhere };

// Builds the expected text of the submenu form, with Preferences added at the end. Preferences
// never stands alone, so an empty list gives an empty text. A list with only Copy, 1002, gives
// three lines: Tondra, then Copy with 1002 and Preferences with 1009, both indented by two spaces.
std::string commands(const std::vector<std::pair<const char*, int>>& entries) {
    if (entries.empty())
        return "";
    std::string menu = "Tondra\n";
    for (auto [title, id] : entries)
        menu += std::string("  ") + title + "\t" + std::to_string(id) + "\n";
    return menu + "  Preferences\t1009\n";
}

// The menu of `finder menu --json` written as `finder menu` writes it; a line naming the fault
// where an entry is neither {"title", "id"} nor {"title", "submenu"}.
std::string textOfJsonMenu(const QJsonArray& entries, int indent = 0) {
    // Each level of submenu adds two spaces, so a Cut inside Tondra gets the margin that
    // commands() writes. The size check rejects an entry with extra keys, and a value that is no
    // object turns into an empty one of size 0, so both end as the fault line and make the
    // comparison with the text menu fail.
    std::string text;
    for (const QJsonValue& value : entries) {
        QJsonObject entry = value.toObject();
        std::string title = entry.value("title").toString().toStdString();
        std::string margin(size_t(indent), ' ');
        if (entry.size() == 2 && entry.value("id").isDouble())
            text += margin + title + "\t" + std::to_string(entry.value("id").toInt()) + "\n";
        else if (entry.size() == 2 && entry.value("submenu").isArray())
            text += margin + title + "\n" +
                    textOfJsonMenu(entry.value("submenu").toArray(), indent + 2);
        else
            text += "(not a command or submenu)\n";
    }
    return text;
}

// This process fills the clipboard and the finder child reads it. The store lies under
// XDG_RUNTIME_DIR, which points into the scratch folder, so a test doesn't touch the clipboard of
// the person running it.
class TondraMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        mHome = mScratch.makeFolder("Home");
        mScratch.makeFolder("Home/Desktop");
        mScratch.makeFolder("Home/Library/Preferences");
        mWindow = mScratch.makeFolder("Window");
        mScratch.write("Items/Notes.txt", "notes");
        mScratch.write("Items/Report.txt", "report");
        mScratch.makeFolder("Items/Photos");
        mScratch.makeFolder("Items/Music");
        mClip = mScratch.write("Clip/Cut.txt", "cut");
        std::string runtime = mScratch.makeFolder("Runtime");
        chmod(runtime.c_str(), 0700);
        std::string tool = mScratch.write("Tools/srm", "#!/bin/sh\n");
        // A search along PATH passes over a file without the execute bit, so the stub needs it to
        // count as the tool.
        chmod(tool.c_str(), 0755);
        save("XDG_RUNTIME_DIR");
        save("PATH");
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }

    void TearDown() override {
        // Entries are put back in the order they were saved, so for a name saved twice the later
        // value would win. Save a name once, before its first change.
        for (auto& [name, value] : mSaved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        if (mElsewhere)
            std::filesystem::remove_all(*mElsewhere);
    }

    void save(const char* name) {
        const char* value = std::getenv(name);
        // An unset variable is kept apart from one set to an empty text, so that TearDown unsets
        // it again.
        mSaved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }

    std::string item(const std::string& name) const { return mScratch.path("Items/" + name); }

    // A file on another volume (a tmpfs of the machine), or nothing when there is none.
    std::optional<std::string> fileElsewhere() {
        struct stat here = {}, there = {};
        // Equal device numbers mean that the scratch folder is itself on the file system of
        // /dev/shm, and a cut from there would not cross volumes.
        if (stat(mScratch.path().c_str(), &here) != 0 || stat("/dev/shm", &there) != 0 ||
            here.st_dev == there.st_dev)
            return std::nullopt;
        char pattern[] = "/dev/shm/tondra-test.XXXXXX";
        // mkdtemp writes the name it made over the X's, so pattern holds the real path afterwards.
        if (!mkdtemp(pattern))
            return std::nullopt;
        mElsewhere = pattern;
        std::ofstream(*mElsewhere + "/Cut.txt") << "cut";
        return *mElsewhere + "/Cut.txt";
    }

    void fill(Clipboard clipboard) {
        // Starts from no store at all, so nothing carries over from the case before, a damaged
        // store included. For Empty that is the whole job.
        std::filesystem::remove_all(mScratch.path("Runtime/tondra-pasteboards"));
        if (clipboard == Clipboard::Empty)
            return;
        std::string path = mClip;
        // A path must come back here, so a test may use CutElsewhere only after checking that a
        // second volume exists.
        if (clipboard == Clipboard::CutElsewhere)
            path = *fileElsewhere();
        FSRef reference = {};
        ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &reference, nullptr),
                  noErr);
        AEDescList context = {typeNull, nullptr};
        AECreateList(nullptr, 0, false, &context);
        // Index 0 appends to the list.
        AEPutPtr(&context, 0, typeFSRef, &reference, sizeof reference);
        Context_StoreInPasteboard(&context,
                                  clipboard == Clipboard::Copied ? kTondraCmdCopy : kTondraCmdCut);
        AEDisposeDesc(&context);
    }

    void setToolPresent(bool present) {
        // With the tool, the stub's folder comes before the usual ones. Without it, PATH names
        // just a folder that the fixture doesn't make, so an srm installed on the machine can't be
        // found either.
        std::string path =
            present ? mScratch.path("Tools") + ":/usr/bin:/bin" : mScratch.path("NoTools");
        setenv("PATH", path.c_str(), 1);
    }

    ScratchFolder mScratch;
    std::string mHome, mWindow, mClip;
    std::optional<std::string> mElsewhere;
    std::vector<std::pair<std::string, std::optional<std::string>>> mSaved;
};

TEST_F(TondraMenuTest, OffersWhatTheSelectionAndTheClipboardAllow) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        Clipboard clipboard;
        bool toolPresent;
        std::string expected;
    };
    const std::string cutCopy =
        commands({{"Cut", 1001}, {"Copy", 1002}, {"Move To", 1006}, {"Copy To", 1007}});
    const std::string pasteOnly = commands({{"Paste", 1003}, {"Paste Alias", 1005}});
    std::string window = mWindow;
    // The cases fix these rules. Paste needs a filled clipboard and one target: a folder, a volume
    // or the window's background, and the window's own folder clicked as an item acts like that
    // background. Paste Alias comes with copied items, and with cut ones when the secure-removal
    // tool is missing. The Desktop and the home folder lose Cut and Move To, and the home folder
    // takes them from a Photos folder chosen with it. A volume among several items empties the
    // menu.
    const Case cases[] = {
        {"a volume, copied items", {"menu", "/"}, Clipboard::Copied, true, pasteOnly},
        {"the window's background, empty clipboard",
         {"--window", window, "--background", "menu"},
         Clipboard::Empty,
         true,
         ""},
        {"the window's background, copied items",
         {"--window", window, "--background", "menu"},
         Clipboard::Copied,
         true,
         pasteOnly},
        {"the window's folder clicked as an item, copied items",
         {"--window", window, "menu", window},
         Clipboard::Copied,
         true,
         pasteOnly},
        {"files only",
         {"menu", item("Notes.txt"), item("Report.txt")},
         Clipboard::Cut,
         true,
         cutCopy},
        {"files and folders",
         {"menu", item("Notes.txt"), item("Photos")},
         Clipboard::Cut,
         true,
         cutCopy},
        {"two folders", {"menu", item("Photos"), item("Music")}, Clipboard::Copied, true, cutCopy},
        {"one folder, empty clipboard", {"menu", item("Photos")}, Clipboard::Empty, true, cutCopy},
        {"one folder, copied items",
         {"menu", item("Photos")},
         Clipboard::Copied,
         true,
         commands({{"Cut", 1001},
                   {"Copy", 1002},
                   {"Paste", 1003},
                   {"Paste Alias", 1005},
                   {"Move To", 1006},
                   {"Copy To", 1007}})},
        {"one folder, items cut on its volume",
         {"menu", item("Photos")},
         Clipboard::Cut,
         true,
         commands({{"Cut", 1001},
                   {"Copy", 1002},
                   {"Paste", 1003},
                   {"Move To", 1006},
                   {"Copy To", 1007}})},
        {"one folder, cut items, no secure-removal tool",
         {"menu", item("Photos")},
         Clipboard::Cut,
         false,
         commands({{"Cut", 1001},
                   {"Copy", 1002},
                   {"Paste", 1003},
                   {"Paste Alias", 1005},
                   {"Move To", 1006},
                   {"Copy To", 1007}})},
        {"the Desktop folder, copied items",
         {"--window", window, "menu", mHome + "/Desktop"},
         Clipboard::Copied,
         true,
         commands({{"Copy", 1002}, {"Paste", 1003}, {"Paste Alias", 1005}, {"Copy To", 1007}})},
        {"the home folder with another folder",
         {"menu", mHome, item("Photos")},
         Clipboard::Copied,
         true,
         commands({{"Copy", 1002}, {"Copy To", 1007}})},
        {"a volume root among the items",
         {"menu", item("Photos"), "/"},
         Clipboard::Copied,
         true,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fill(c.clipboard);
        setToolPresent(c.toolPresent);
        FinderResult result = runFinder(c.arguments, mHome);
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(result.out, c.expected);
    }
}

TEST_F(TondraMenuTest, TheJsonFormShowsTheSameMenuAsTheText) {
    struct Case {
        const char* what;
        std::vector<std::string> options;
        std::vector<std::string> items;
        Clipboard clipboard;
    };
    const Case cases[] = {
        {"one file", {}, {item("Notes.txt")}, Clipboard::Empty},
        {"several files", {}, {item("Notes.txt"), item("Report.txt")}, Clipboard::Copied},
        {"a folder, empty clipboard", {}, {item("Photos")}, Clipboard::Empty},
        {"a folder, copied items", {}, {item("Photos")}, Clipboard::Copied},
        {"a folder, cut items", {}, {item("Photos")}, Clipboard::Cut},
        {"the window's background, empty clipboard",
         {"--window", mWindow, "--background"},
         {},
         Clipboard::Empty},
        {"the window's background, copied items",
         {"--window", mWindow, "--background"},
         {},
         Clipboard::Copied},
        {"a volume with a folder", {}, {item("Photos"), "/"}, Clipboard::Copied},
    };
    setToolPresent(true);
    // The submenu pass has to come first: the settings file written for the flat pass stays in the
    // home folder for the rest of the test.
    for (bool flat : {false, true}) {
        if (flat)
            mScratch.write("Home/Library/Preferences/com.zindor.TondraAgent.plist",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
                           "<dict><key>ShowSubmenu</key><integer>0</integer></dict>\n</plist>\n");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (flat ? ", flat" : ", submenu"));
            fill(c.clipboard);
            std::vector<std::string> text = c.options, json = c.options;
            text.push_back("menu");
            // For one file this gives menu, --json, -- and the path, against menu and the path in
            // the text form. Options such as --window stay in front of menu in both.
            json.insert(json.end(), {"menu", "--json", "--"});
            text.insert(text.end(), c.items.begin(), c.items.end());
            json.insert(json.end(), c.items.begin(), c.items.end());
            FinderResult textResult = runFinder(text, mHome);
            FinderResult jsonResult = runFinder(json, mHome);
            ASSERT_EQ(jsonResult.exitStatus, 0) << jsonResult.err;
            ASSERT_TRUE(jsonResult.out.ends_with("]\n")) << jsonResult.out;
            // With the ending checked above, a single line break means that the whole array stands
            // on one line.
            EXPECT_EQ(std::count(jsonResult.out.begin(), jsonResult.out.end(), '\n'), 1);
            QJsonParseError error;
            QJsonDocument document =
                QJsonDocument::fromJson(QByteArray::fromStdString(jsonResult.out), &error);
            ASSERT_EQ(error.error, QJsonParseError::NoError) << jsonResult.out;
            ASSERT_TRUE(document.isArray()) << jsonResult.out;
            // Both runs had the same clipboard and settings, so a difference lies in the form. An
            // empty array turns into an empty text, which is what the text form prints when there
            // is nothing to offer.
            EXPECT_EQ(textOfJsonMenu(document.array()), textResult.out);
        }
    }
}

TEST_F(TondraMenuTest, OffersPasteSecurelyForItemsCutOnAnotherVolume) {
    if (!fileElsewhere())
        GTEST_SKIP() << "no second volume on this machine";
    fill(Clipboard::CutElsewhere);
    setToolPresent(true);
    FinderResult result = runFinder({"menu", item("Photos")}, mHome);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    // Compared with items cut on the folder's own volume, Paste Securely is the one added entry;
    // Paste Alias is absent in both.
    EXPECT_EQ(result.out, commands({{"Cut", 1001},
                                    {"Copy", 1002},
                                    {"Paste", 1003},
                                    {"Paste Securely", 1004},
                                    {"Move To", 1006},
                                    {"Copy To", 1007}}));
}

TEST_F(TondraMenuTest, ADamagedClipboardReadsAsEmptyWithALineAndTheMenuShowsTheRest) {
    const std::string store = mScratch.path("Runtime/tondra-pasteboards/pb-com.zindor.TondraCM");
    // A store header (version 1, store 42, generation 1, owner 7) counting that many bytes of
    // records, in a file of that size (holes past the header).
    auto writeHeader = [&](std::uint64_t counted, std::uint64_t fileSize) {
        // The header is 40 bytes: 4 of signature, a 4-byte version and four 8-byte numbers. That
        // is why the case whose file is as long as its count says adds 40 to 2 GiB.
        std::string header = "TDPB";
        auto put = [&](std::uint64_t value, int width) {
            // Lowest byte first: 42 in width 8 becomes the byte 42 followed by seven zero bytes.
            for (int byte = 0; byte < width; ++byte)
                header += static_cast<char>(value >> (8 * byte));
        };
        put(1, 4);
        put(42, 8);
        put(1, 8);
        put(7, 8);
        put(counted, 8);
        std::ofstream(store, std::ios::binary | std::ios::trunc) << header;
        std::filesystem::resize_file(store, fileSize);
    };
    // Cut to 60 bytes, the store keeps room for its 40-byte header and 20 bytes more. The two 2
    // GiB cases differ in whether the file bears out the count: 4096 bytes do not, 2 GiB and 40
    // bytes do. The last file is 65 MiB long with a count of zero.
    struct Case {
        const char* what;
        std::function<void()> damage;
    } cases[] = {
        {"cut short", [&] { std::filesystem::resize_file(store, 60); }},
        {"random bytes",
         [&] {
             std::string bytes(4096, '\0');
             // The fixed seed gives the same bytes on every run, so a failure can be repeated.
             std::mt19937 random(16);
             for (char& byte : bytes)
                 byte = static_cast<char>(random());
             std::ofstream(store, std::ios::binary | std::ios::trunc) << bytes;
         }},
        {"a header counting 2 GiB in a short file", [&] { writeHeader(2ull << 30, 4096); }},
        {"a header counting 2 GiB in a file that long",
         [&] { writeHeader(2ull << 30, (2ull << 30) + 40); }},
        {"a file past the size a store may have", [&] { writeHeader(0, 65ull << 20); }},
    };
    const std::string cutCopy =
        commands({{"Cut", 1001}, {"Copy", 1002}, {"Move To", 1006}, {"Copy To", 1007}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages a fresh store. The file has to exist first, as resize_file fails on a
        // missing one.
        fill(Clipboard::Copied);
        c.damage();
        FinderResult folder = runFinder({"menu", item("Photos")}, mHome);
        EXPECT_EQ(folder.exitStatus, 0) << folder.err;
        // With a readable store of copied items, Photos would also offer Paste and Paste Alias;
        // their absence shows that the clipboard counted as empty.
        EXPECT_EQ(folder.out, cutCopy);
        EXPECT_NE(folder.err.find("the pasteboard com.zindor.TondraCM cannot be read from " +
                                  store + ": "),
                  std::string::npos)
            << folder.err;
        // On a background the clipboard alone decides, and an empty one offers nothing.
        FinderResult background = runFinder({"--window", mWindow, "--background", "menu"}, mHome);
        EXPECT_EQ(background.exitStatus, 0) << background.err;
        EXPECT_EQ(background.out, "");
    }
}

TEST_F(TondraMenuTest, NeverOffersToCutAFolderThatHoldsTheUsersOwn) {
    // The Desktop, moved by the user's folder settings into another folder of the home.
    mScratch.makeFolder("Home/Stuff/Desk");
    // C++ leaves $HOME in the text as it is, so it is up to the reader of the settings to expand
    // it to the test's home folder.
    mScratch.write("Home/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Stuff/Desk\"\n");
    save("XDG_CONFIG_HOME");
    // Set outright, so that a value from the machine's own environment can't lead to other folder
    // settings.
    setenv("XDG_CONFIG_HOME", (mHome + "/.config").c_str(), 1);
    // Cut and Move To are missing, as they would take the home folder or the Desktop away with the
    // folder. Paste stays, since a single folder is still a target for copied items.
    const std::string copyOnly =
        commands({{"Copy", 1002}, {"Paste", 1003}, {"Paste Alias", 1005}, {"Copy To", 1007}});
    struct Case {
        const char* what;
        std::string folder;
    };
    const Case cases[] = {
        {"the folder holding the home folder", mScratch.path()},
        {"the folder holding the relocated Desktop", mHome + "/Stuff"},
        {"the relocated Desktop", mHome + "/Stuff/Desk"},
    };
    fill(Clipboard::Copied);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FinderResult result = runFinder({"--window", mWindow, "menu", c.folder}, mHome);
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(result.out, copyOnly);
    }
    // The folder that held the Desktop before the settings moved it is any folder now.
    FinderResult result = runFinder({"--window", mWindow, "menu", mHome + "/Desktop"}, mHome);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    // The same folder gets no Cut in OffersWhatTheSelectionAndTheClipboardAllow, where no folder
    // settings are written.
    EXPECT_NE(result.out.find("Cut\t1001"), std::string::npos) << result.out;
}

TEST_F(TondraMenuTest, ShowsTheFlatMenuWhenTheAgentSaysSo) {
    mScratch.write("Home/Library/Preferences/com.zindor.TondraAgent.plist",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
                   "<dict><key>ShowSubmenu</key><integer>0</integer></dict>\n</plist>\n");
    FinderResult result = runFinder({"menu", item("Notes.txt")}, mHome);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    // Without the submenu the title line and the indent go, and each title carries the word Tondra
    // instead. commands() writes only the submenu form, so the text is spelled out here.
    EXPECT_EQ(result.out, "Tondra Cut\t1001\n"
                          "Tondra Copy\t1002\n"
                          "Tondra Move To\t1006\n"
                          "Tondra Copy To\t1007\n"
                          "Tondra Preferences\t1009\n");
}

} // namespace
