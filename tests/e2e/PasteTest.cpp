// The road of a typical request and its neighbours, each command chosen in the Finder stand-in
// and carried out by the launched agent: Cut then Paste on one volume and across two, Copy then
// Paste twice, Paste Securely, Paste Alias.
#include "EndToEndUser.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fs = std::filesystem;

namespace {

bool offers(const EndToEndUser::Outcome& menu, const std::string& title) {
    return menu.out.find(title + "\t") != std::string::npos;
}

// Cuts or copies the items and waits until the agent the command launched listens, so that
// the paste that follows is not posted before it observes.
void record(EndToEndUser& user, const std::string& command, const std::vector<fs::path>& items) {
    ASSERT_EQ(user.choose(command, items).exitStatus, 0);
    ASSERT_TRUE(user.waitUntilAgentListens()) << user.log();
}

} // namespace

TEST(PasteTest, CutThenPasteMovesTheItemsWithTheirCommentsAndEmptiesTheClipboard) {
    EndToEndUser user;
    ASSERT_EQ(user.startFinder(), "");
    auto report = user.makeFile("Inbox/Report.txt", "Quarterly figures\n");
    auto notes = user.makeFile("Inbox/Notes.txt", "Ideas\n");
    auto drafts = user.makeFolder("Inbox/Drafts");
    user.makeFile("Inbox/Drafts/First.txt", "one\n");
    ASSERT_TRUE(setComment(report, "For the board"));
    auto archive = user.makeFolder("Archive");

    record(user, "Cut", {report, notes, drafts});
    ASSERT_TRUE(offers(user.menu({archive}), "Paste"));
    ASSERT_EQ(user.choose("Paste", {archive}).exitStatus, 0);

    ASSERT_TRUE(eventually([&] {
        return fs::exists(archive / "Report.txt") && fs::exists(archive / "Notes.txt") &&
               fs::exists(archive / "Drafts/First.txt");
    })) << user.log();
    EXPECT_FALSE(fs::exists(report));
    EXPECT_FALSE(fs::exists(notes));
    EXPECT_FALSE(fs::exists(drafts));
    EXPECT_EQ(readText(archive / "Report.txt"), "Quarterly figures\n");
    EXPECT_EQ(commentOf(archive / "Report.txt"), "For the board");
    // The cut items were taken off the clipboard: nothing to paste any more.
    EXPECT_FALSE(offers(user.menu({user.home()}), "Paste"));
}

TEST(PasteTest, CutThenPasteOnAnotherVolumeMovesTheItemsWithTheirComments) {
    EndToEndUser user;
    OtherVolumeFolder elsewhere;
    ASSERT_EQ(user.startFinder(), "");
    auto report = user.makeFile("Inbox/Report.txt", "Quarterly figures\n");
    auto drafts = user.makeFolder("Inbox/Drafts");
    user.makeFile("Inbox/Drafts/First.txt", "one\n");
    ASSERT_TRUE(setComment(report, "For the board"));
    ASSERT_TRUE(setComment(drafts, "Work in progress"));

    record(user, "Cut", {report, drafts});
    ASSERT_EQ(user.choose("Paste", {elsewhere.path()}).exitStatus, 0);

    ASSERT_TRUE(eventually([&] {
        return !fs::exists(report) && !fs::exists(drafts) &&
               fs::exists(elsewhere.path() / "Drafts/First.txt");
    })) << user.log();
    EXPECT_EQ(readText(elsewhere.path() / "Report.txt"), "Quarterly figures\n");
    EXPECT_EQ(readText(elsewhere.path() / "Drafts/First.txt"), "one\n");
    EXPECT_EQ(commentOf(elsewhere.path() / "Report.txt"), "For the board");
    EXPECT_EQ(commentOf(elsewhere.path() / "Drafts"), "Work in progress");
}

TEST(PasteTest, CopyThenPasteTwiceMakesTwoCopiesAndKeepsTheOriginal) {
    EndToEndUser user;
    ASSERT_EQ(user.startFinder(), "");
    auto report = user.makeFile("Inbox/Report.txt", "Quarterly figures\n");
    auto first = user.makeFolder("First");
    auto second = user.makeFolder("Second");

    record(user, "Copy", {report});
    ASSERT_EQ(user.choose("Paste", {first}).exitStatus, 0);
    ASSERT_TRUE(eventually([&] { return fs::exists(first / "Report.txt"); })) << user.log();
    ASSERT_EQ(user.choose("Paste", {second}).exitStatus, 0);
    ASSERT_TRUE(eventually([&] { return fs::exists(second / "Report.txt"); })) << user.log();

    EXPECT_EQ(readText(report), "Quarterly figures\n");
    EXPECT_EQ(readText(first / "Report.txt"), "Quarterly figures\n");
    EXPECT_EQ(readText(second / "Report.txt"), "Quarterly figures\n");
}

TEST(PasteTest, PasteSecurelyMovesToAnotherVolumeAndErasesTheSource) {
    EndToEndUser user;
    OtherVolumeFolder elsewhere;
    ASSERT_EQ(user.startFinder(), "");
    auto secret = user.makeFile("Inbox/Secret.txt", "the launch codes\n");

    record(user, "Cut", {secret});
    // The real tool is installed, and the item lies on another volume than the folder.
    ASSERT_TRUE(offers(user.menu({elsewhere.path()}), "Paste Securely"))
        << user.menu({elsewhere.path()}).out;
    ASSERT_EQ(user.choose("Paste Securely", {elsewhere.path()}).exitStatus, 0);

    ASSERT_TRUE(eventually([&] {
        return !fs::exists(secret) && fs::exists(elsewhere.path() / "Secret.txt");
    })) << user.log();
    EXPECT_EQ(readText(elsewhere.path() / "Secret.txt"), "the launch codes\n");
    EXPECT_FALSE(fs::exists(secret.parent_path() / "._Secret.txt"));
}

TEST(PasteTest, PasteAliasMakesAliasFilesThatTheFinderTakesForAliases) {
    EndToEndUser user;
    ASSERT_EQ(user.startFinder(), "");
    auto report = user.makeFile("Inbox/Report.txt", "Quarterly figures\n");
    auto shortcuts = user.makeFolder("Shortcuts");

    record(user, "Copy", {report});
    ASSERT_EQ(user.choose("Paste Alias", {shortcuts}).exitStatus, 0);

    // The alias file, with its resource fork and Finder information in its sidecar.
    ASSERT_TRUE(eventually([&] {
        for (const fs::directory_entry& entry : fs::directory_iterator(shortcuts))
            if (entry.path().filename().string().starts_with("._"))
                return true;
        return false;
    })) << user.log();
    EXPECT_EQ(readText(report), "Quarterly figures\n");
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(shortcuts))
        files += entry.path().filename().string().starts_with("._") ? 0 : 1;
    EXPECT_EQ(files, 1);
}
