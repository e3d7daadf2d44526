// Move To and Copy To as the user meets them: the command chosen in the Finder stand-in, the
// agent's open panel for one folder answered through the automation hook, then the move or the
// copy into the folder chosen there. The clipboard keeps the items afterwards.
#include "EndToEndUser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// An agent that already listens, launched by copying an item the test does not otherwise use:
// Move To and Copy To that launch the agent themselves give it the plug-in's two seconds, which
// a loaded machine may not give it, and they store their own items on the clipboard.
void launchAgent(EndToEndUser& user) {
    auto unrelated = user.makeFile("Elsewhere/Unrelated.txt", "unrelated\n");
    ASSERT_EQ(user.choose("Copy", {unrelated}).exitStatus, 0);
    ASSERT_TRUE(user.waitUntilAgentListens()) << user.log();
}

// The lines of shown.jsonl that describe windows of this kind.
std::vector<std::string> shownOfKind(const EndToEndUser& user, const std::string& kind) {
    std::istringstream lines(user.shownWindows());
    std::vector<std::string> found;
    for (std::string line; std::getline(lines, line);)
        if (line.find("\"kind\":\"" + kind + "\"") != std::string::npos)
            found.push_back(line);
    return found;
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A few items with Finder comments in Inbox, and the folder Archive.
struct Items {
    fs::path report;
    fs::path drafts;
    fs::path archive;
};

Items makeItems(EndToEndUser& user) {
    Items items;
    items.report = user.makeFile("Inbox/Report.txt", "Quarterly figures\n");
    items.drafts = user.makeFolder("Inbox/Drafts");
    user.makeFile("Inbox/Drafts/First.txt", "one\n");
    items.archive = user.makeFolder("Archive");
    EXPECT_TRUE(setComment(items.report, "For the board"));
    EXPECT_TRUE(setComment(items.drafts, "Work in progress"));
    return items;
}

} // namespace

TEST(ChooserTest, TheChosenFolderReceivesTheItemsMovedOrCopied) {
    struct Case {
        const char* command;
        bool sourcesStay;
    };
    const Case cases[] = {{"Move To", false}, {"Copy To", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EndToEndUser user;
        ASSERT_EQ(user.startFinder(), "");
        Items items = makeItems(user);
        launchAgent(user);

        user.answer("choose " + items.archive.string());
        ASSERT_EQ(user.choose(c.command, {items.report, items.drafts}).exitStatus, 0);

        ASSERT_TRUE(eventually([&] {
            return fs::exists(items.archive / "Report.txt") &&
                   fs::exists(items.archive / "Drafts/First.txt") &&
                   fs::exists(items.report) == c.sourcesStay &&
                   fs::exists(items.drafts) == c.sourcesStay;
        })) << user.log()
            << user.shownWindows();
        EXPECT_EQ(readText(items.archive / "Report.txt"), "Quarterly figures\n");
        EXPECT_EQ(readText(items.archive / "Drafts/First.txt"), "one\n");
        EXPECT_EQ(commentOf(items.archive / "Report.txt"), "For the board");
        EXPECT_EQ(commentOf(items.archive / "Drafts"), "Work in progress");

        // One chooser, modeless, for one folder and no file, where new folders may be made,
        // its default button reading "Choose"; nothing else was shown.
        std::vector<std::string> panels = shownOfKind(user, "open-panel");
        ASSERT_EQ(panels.size(), 1u) << user.shownWindows();
        const std::string& panel = panels.front();
        for (const char* setting : {"\"modal\":false", "\"allowsMultipleSelection\":false",
                                    "\"canChooseDirectories\":true", "\"canChooseFiles\":false",
                                    "\"canCreateDirectories\":true", "\"prompt\":\"Choose\"",
                                    "\"file\":\"\"", "\"types\":[]"})
            EXPECT_TRUE(has(panel, setting)) << setting << "\n" << panel;
        EXPECT_EQ(shownOfKind(user, "panel").size() + shownOfKind(user, "alert").size(), 0u)
            << user.shownWindows();
    }
}

TEST(ChooserTest, ANewFolderMadeInTheChooserCanBeChosen) {
    EndToEndUser user;
    ASSERT_EQ(user.startFinder(), "");
    Items items = makeItems(user);
    launchAgent(user);

    // The panel opens on the home folder; the new folder is made there.
    user.answer("new-folder Sorted");
    user.answer("choose " + (user.home() / "Sorted").string());
    ASSERT_EQ(user.choose("Move To", {items.report, items.drafts}).exitStatus, 0);

    ASSERT_TRUE(eventually([&] {
        return fs::exists(user.home() / "Sorted/Report.txt") &&
               fs::exists(user.home() / "Sorted/Drafts/First.txt");
    })) << user.log()
        << user.shownWindows();
    EXPECT_FALSE(fs::exists(items.report));
    EXPECT_FALSE(fs::exists(items.drafts));
    EXPECT_EQ(commentOf(user.home() / "Sorted/Report.txt"), "For the board");
}

TEST(ChooserTest, CancellingTheChooserTouchesNothingAndKeepsTheItemsOnTheClipboard) {
    for (const char* command : {"Move To", "Copy To"}) {
        SCOPED_TRACE(command);
        EndToEndUser user;
        ASSERT_EQ(user.startFinder(), "");
        Items items = makeItems(user);
        auto third = user.makeFolder("Third");
        launchAgent(user);

        user.answer("cancel");
        ASSERT_EQ(user.choose(command, {items.report, items.drafts}).exitStatus, 0);
        ASSERT_TRUE(eventually([&] { return shownOfKind(user, "open-panel").size() == 1; }))
            << user.log();

        // The agent does one thing at a time: once this paste is done, the cancelled panel's
        // completion has long run. The paste copies the items from where they always were.
        ASSERT_EQ(user.choose("Paste", {third}).exitStatus, 0);
        ASSERT_TRUE(eventually([&] {
            return fs::exists(third / "Report.txt") && fs::exists(third / "Drafts/First.txt");
        })) << user.log();
        EXPECT_EQ(readText(items.report), "Quarterly figures\n");
        EXPECT_EQ(readText(items.drafts / "First.txt"), "one\n");
        EXPECT_EQ(commentOf(items.report), "For the board");
        EXPECT_TRUE(fs::is_empty(items.archive));
        EXPECT_EQ(shownOfKind(user, "open-panel").size(), 1u) << user.shownWindows();
    }
}

TEST(ChooserTest, APasteAfterwardsCopiesTheItemsFromWhereTheyAreNow) {
    struct Case {
        const char* command;
        bool movedToArchive; // where the clipboard's items are after the command
    };
    const Case cases[] = {{"Move To", true}, {"Copy To", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EndToEndUser user;
        ASSERT_EQ(user.startFinder(), "");
        Items items = makeItems(user);
        auto third = user.makeFolder("Third");
        launchAgent(user);

        user.answer("choose " + items.archive.string());
        ASSERT_EQ(user.choose(c.command, {items.report, items.drafts}).exitStatus, 0);
        ASSERT_TRUE(eventually([&] {
            return fs::exists(items.archive / "Report.txt") &&
                   fs::exists(items.archive / "Drafts/First.txt");
        })) << user.log();
        // Tell the items apart by where they are: a paste must copy the clipboard's own.
        std::ofstream(items.archive / "Report.txt", std::ios::app) << "in the archive\n";

        ASSERT_EQ(user.choose("Paste", {third}).exitStatus, 0);
        ASSERT_TRUE(eventually([&] {
            return fs::exists(third / "Report.txt") && fs::exists(third / "Drafts/First.txt");
        })) << user.log();

        std::string expected =
            c.movedToArchive ? "Quarterly figures\nin the archive\n" : "Quarterly figures\n";
        EXPECT_EQ(readText(third / "Report.txt"), expected);
        EXPECT_EQ(readText(third / "Drafts/First.txt"), "one\n");
        // The paste copied: the items stay where the command left them.
        EXPECT_TRUE(fs::exists(items.archive / "Report.txt"));
        EXPECT_TRUE(fs::exists(items.archive / "Drafts/First.txt"));
        EXPECT_EQ(fs::exists(items.report), !c.movedToArchive);
        EXPECT_EQ(fs::exists(items.drafts), !c.movedToArchive);
    }
}

TEST(ChooserTest, CopyToAsksBeforeReplacingAnItemOfTheSameName) {
    EndToEndUser user;
    ASSERT_EQ(user.startFinder(), "");
    auto revised = user.makeFile("Inbox/Notes.txt", "revised\n");
    auto archive = user.makeFolder("Archive");
    user.makeFile("Archive/Notes.txt", "first draft\n");
    launchAgent(user);

    user.answer("choose " + archive.string());
    user.answer("press 1"); // Replace
    ASSERT_EQ(user.choose("Copy To", {revised}).exitStatus, 0);

    ASSERT_TRUE(eventually([&] { return readText(archive / "Notes.txt") == "revised\n"; }))
        << user.log() << user.shownWindows();
    std::vector<std::string> questions = shownOfKind(user, "panel");
    ASSERT_EQ(questions.size(), 1u) << user.shownWindows();
    EXPECT_TRUE(has(questions.front(), "Notes")) << questions.front();
    EXPECT_TRUE(has(questions.front(), "\"modal\":true")) << questions.front();
    EXPECT_EQ(readText(revised), "revised\n");
}

TEST(ChooserTest, MoveToBesideTheFolderThatHoldsTheItemReplacesNothing) {
    // An unpacked archive's Photos/Photos moved up beside its holder: replacing the outer folder
    // would take the inner one with it.
    EndToEndUser user;
    ASSERT_EQ(user.startFinder(), "");
    auto inner = fs::canonical(user.makeFolder("Photos/Photos"));
    user.makeFile("Photos/Photos/Beach.jpg", "sand\n");
    user.makeFile("Photos/Notes.txt", "keep\n");
    launchAgent(user);

    user.answer("choose " + user.home().string());
    user.answer("press 1"); // Replace, were the question asked; else the OK of the report
    ASSERT_EQ(user.choose("Move To", {inner}).exitStatus, 0);

    ASSERT_TRUE(eventually([&] { return has(user.log(), "Skipped " + inner.string()); }))
        << user.log() << user.shownWindows();
    EXPECT_EQ(readText(inner / "Beach.jpg"), "sand\n");
    EXPECT_EQ(readText(user.home() / "Photos/Notes.txt"), "keep\n");
    // No question: the one panel is the report of the item left where it was.
    ASSERT_TRUE(eventually([&] { return !shownOfKind(user, "panel").empty(); }))
        << user.shownWindows();
    std::vector<std::string> panels = shownOfKind(user, "panel");
    ASSERT_EQ(panels.size(), 1u) << user.shownWindows();
    EXPECT_TRUE(has(panels.front(), "\"name\":\"FailureReport\"")) << panels.front();
    EXPECT_TRUE(has(panels.front(), "it lies inside the item of the same name")) << panels.front();
}

TEST(ChooserTest, AFolderChosenAsItsOwnDestinationIsRefusedAndStaysWhole) {
    struct Case {
        const char* command;
        const char* logged;
    };
    const Case cases[] = {{"Move To", "Unable to move"}, {"Copy To", "Unable to copy"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EndToEndUser user;
        ASSERT_EQ(user.startFinder(), "");
        Items items = makeItems(user);
        launchAgent(user);

        user.answer("choose " + items.drafts.string());
        ASSERT_EQ(user.choose(c.command, {items.drafts}).exitStatus, 0);

        ASSERT_TRUE(eventually([&] { return has(user.log(), c.logged); }))
            << user.log() << user.shownWindows();
        EXPECT_EQ(readText(items.drafts / "First.txt"), "one\n");
        EXPECT_FALSE(fs::exists(items.drafts / "Drafts"));
        std::vector<std::string> left;
        for (const fs::directory_entry& entry : fs::directory_iterator(items.drafts))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"First.txt"});
    }
}

TEST(ChooserTest, ALaterRequestClosesTheChooserStillOpenForAnEarlierOne) {
    // The clipboard holds the later request's items only: the earlier chooser, confirmed, would
    // put them where the user meant the earlier items to go, under the earlier command.
    EndToEndUser user;
    ASSERT_EQ(user.startFinder(), "");
    Items items = makeItems(user);
    auto third = user.makeFolder("Third");
    auto fourth = user.makeFolder("Fourth");
    launchAgent(user);

    ASSERT_EQ(user.choose("Copy To", {items.report}).exitStatus, 0);
    ASSERT_TRUE(eventually([&] { return shownOfKind(user, "open-panel").size() == 1; }))
        << user.log();
    ASSERT_EQ(user.choose("Move To", {items.drafts}).exitStatus, 0);
    ASSERT_TRUE(eventually([&] { return shownOfKind(user, "open-panel").size() == 2; }))
        << user.log();
    user.answer("choose " + third.string());
    ASSERT_TRUE(eventually([&] { return fs::exists(third / "Drafts/First.txt"); })) << user.log();

    // A Copy To chooser still on screen would take this answer at once and copy the
    // clipboard's drafts into the archive, before the agent turns to the paste that follows.
    user.answer("choose " + items.archive.string());
    ASSERT_EQ(user.choose("Paste", {fourth}).exitStatus, 0);
    ASSERT_TRUE(eventually([&] { return fs::exists(fourth / "Drafts/First.txt"); })) << user.log();
    EXPECT_TRUE(fs::is_empty(items.archive));
    EXPECT_EQ(readText(items.report), "Quarterly figures\n");
    EXPECT_FALSE(fs::exists(third / "Report.txt"));
}
