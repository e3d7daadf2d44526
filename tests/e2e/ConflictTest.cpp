// What the agent asks before it replaces anything, answered through the automation hook the
// way a person clicks: the name-conflict question both ways, the alert that refuses to replace
// one of the user's own folders, a folder holding one or a mount point, and a replaced item
// put back when what was to replace it cannot be pasted.
#include "EndToEndUser.h"
#include "PrivateVolume.h"
#include "ScratchFolder.h"
#include "TreeDescription.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

void copyAndWaitForTheAgent(EndToEndUser& user, const fs::path& item) {
    ASSERT_EQ(user.choose("Copy", {item}).exitStatus, 0);
    ASSERT_TRUE(user.waitUntilAgentListens()) << user.log();
}

bool shown(const EndToEndUser& user, const std::string& text) {
    return user.shownWindows().find(text) != std::string::npos;
}

// What the folder holds, described; not the folder itself, whose times change with its entries.
TreeDescription describeContents(const fs::path& folder) {
    TreeDescription contents = DescribeTree(folder.string());
    contents.erase(".");
    return contents;
}

} // namespace

TEST(ConflictTest, TheQuestionBeforeReplacingIsAnsweredBothWays) {
    struct Case {
        const char* answer;
        const char* kept;
    };
    const Case cases[] = {
        {"press 0", "first draft\n"}, // Don't Replace
        {"press 1", "revised\n"},     // Replace
    };
    for (const Case& c : cases) {
        EndToEndUser user;
        ASSERT_EQ(user.startFinder(), "");
        auto revised = user.makeFile("Archive/Notes.txt", "revised\n");
        auto inbox = user.makeFolder("Inbox");
        user.makeFile("Inbox/Notes.txt", "first draft\n");

        copyAndWaitForTheAgent(user, revised);
        user.answer(c.answer);
        ASSERT_EQ(user.choose("Paste", {inbox}).exitStatus, 0);

        ASSERT_TRUE(eventually([&] { return shown(user, "Notes.txt"); })) << user.log();
        // The answer is taken once the question is on screen; then the agent acts on it.
        ASSERT_TRUE(eventually([&] { return readText(inbox / "Notes.txt") == c.kept; }))
            << c.answer << "\n"
            << user.log();
        EXPECT_TRUE(shown(user, "\"modal\":true")) << user.shownWindows();
        EXPECT_EQ(readText(revised), "revised\n");
    }
}

TEST(ConflictTest, AnItemNamedLikeTheUsersDesktopIsNeverPutInItsPlace) {
    EndToEndUser user;
    ASSERT_EQ(user.startFinder(), "");
    auto desktopNote = user.makeFile("Desktop/Keep me.txt", "mine\n");
    auto impostor = user.makeFolder("Projects/Desktop");
    user.makeFile("Projects/Desktop/Other.txt", "other\n");

    copyAndWaitForTheAgent(user, impostor);
    user.answer("press 1000"); // the alert's only button
    ASSERT_EQ(user.choose("Paste", {user.home()}).exitStatus, 0);

    ASSERT_TRUE(eventually([&] { return shown(user, "\"kind\":\"alert\""); }))
        << user.log() << user.shownWindows();
    EXPECT_TRUE(shown(user, "Desktop")) << user.shownWindows();
    EXPECT_EQ(readText(desktopNote), "mine\n");
    EXPECT_FALSE(fs::exists(user.home() / "Desktop/Other.txt"));
    EXPECT_TRUE(fs::exists(impostor / "Other.txt"));
}

TEST(ConflictTest, FoldersThatHoldTheUsersOwnAndMountPointsAreNeverReplaced) {
    enum class Guarded { HomeHolder, DesktopHolder, MountPoint };
    for (Guarded guarded : {Guarded::HomeHolder, Guarded::DesktopHolder, Guarded::MountPoint}) {
        SCOPED_TRACE(static_cast<int>(guarded));
        EndToEndUser user;
        std::unique_ptr<PrivateVolume> volume;
        // The folder in the way, and a folder that replacing it would take away.
        fs::path existing, kept;
        switch (guarded) {
        case Guarded::HomeHolder:
            existing = user.home().parent_path();
            kept = user.makeFolder("Documents");
            break;
        case Guarded::DesktopHolder:
            // The Desktop, moved by the user's folder settings into another folder of the home.
            kept = user.makeFolder("Stuff/Desk");
            user.makeFile(".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Stuff/Desk\"\n");
            existing = user.home() / "Stuff";
            break;
        case Guarded::MountPoint:
            existing = kept = user.makeFolder("Mounted");
            volume = std::make_unique<PrivateVolume>(existing.string(), "1m");
            if (!volume->isMounted())
                continue; // mounting needs CAP_SYS_ADMIN
            break;
        }
        std::ofstream(kept / "Keep me.txt") << "mine\n";
        // Times that looking into the folder leaves alone (relatime).
        SetOldTimes(kept.string(), 60);
        TreeDescription before = DescribeTree(kept.string());
        ASSERT_EQ(user.startFinder(), "");
        // An impostor of the same name, apart: not inside what it would replace.
        ScratchFolder impostors;
        fs::path impostor = impostors.makeFolder(existing.filename().string());
        impostors.write(existing.filename().string() + "/Other.txt", "other\n");
        auto check = user.makeFolder("Check");

        copyAndWaitForTheAgent(user, impostor);
        user.answer("cancel"); // fits the alert and, were it shown, the question
        ASSERT_EQ(user.choose("Paste", {existing.parent_path()}).exitStatus, 0);
        ASSERT_TRUE(eventually([&] { return shown(user, "\"kind\":\"alert\""); }))
            << user.log() << user.shownWindows();
        // The agent handles one message after the other: once a later paste is done, the
        // refused one is over.
        ASSERT_EQ(user.choose("Paste", {check}).exitStatus, 0);
        ASSERT_TRUE(eventually([&] {
            return fs::exists(check / impostor.filename() / "Other.txt");
        })) << user.log();

        EXPECT_TRUE(shown(user, existing.filename().string())) << user.shownWindows();
        EXPECT_FALSE(shown(user, "\"kind\":\"panel\"")) << user.shownWindows();
        EXPECT_EQ(DescribeTree(kept.string()), before);
        EXPECT_TRUE(fs::exists(impostor / "Other.txt"));
    }
}

TEST(ConflictTest, AReplacedItemIsPutBackWhenThePasteDoesNotFit) {
    EndToEndUser user;
    fs::path small = user.makeFolder("Small");
    PrivateVolume volume(small.string(), "1m");
    if (!volume.isMounted())
        GTEST_SKIP() << "mounting a volume is not permitted here (it needs CAP_SYS_ADMIN)";
    ASSERT_EQ(user.startFinder(), "");
    struct Case {
        const char* record;
        const char* paste;
    };
    const Case cases[] = {{"Copy", "Paste"}, {"Cut", "Paste"}, {"Cut", "Paste Securely"}};
    int round = 0;
    for (const Case& c : cases) {
        std::string label = std::to_string(++round);
        SCOPED_TRACE(std::string(c.record) + " then " + c.paste);
        fs::path destination = user.makeFolder("Small/" + label);
        user.makeFile("Small/" + label + "/Tree/inside/old.txt", "the replaced one\n");
        user.makeFile("Small/" + label + "/._Tree", "the replaced one's Finder information");
        TreeDescription before = describeContents(destination);
        fs::path tree = user.makeFile("Source " + label + "/Tree/large", std::string(3 << 20, 'l'))
                            .parent_path();

        ASSERT_EQ(user.choose(c.record, {tree}).exitStatus, 0);
        if (round == 1) {
            ASSERT_TRUE(user.waitUntilAgentListens()) << user.log();
        }
        user.answer("press 1"); // Replace
        user.answer("press 1"); // the OK of the report that the paste failed
        ASSERT_EQ(user.choose(c.paste, {destination}).exitStatus, 0);

        const std::string putBack = "Put " + (destination / "Tree").string() + " back";
        ASSERT_TRUE(eventually([&] { return user.log().find(putBack) != std::string::npos; }))
            << user.log();
        EXPECT_EQ(describeContents(destination), before);
        EXPECT_EQ(fs::file_size(tree / "large"), 3u << 20);
    }
}
