// What the agent asks before it replaces anything, answered through the automation hook the
// way a person clicks: the name-conflict question both ways, and the alert that refuses to
// replace one of the user's own folders.
#include "EndToEndUser.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

void copyAndWaitForTheAgent(EndToEndUser& user, const fs::path& item) {
    ASSERT_EQ(user.choose("Copy", {item}).exitStatus, 0);
    ASSERT_TRUE(user.waitUntilAgentListens()) << user.log();
}

bool shown(const EndToEndUser& user, const std::string& text) {
    return user.shownWindows().find(text) != std::string::npos;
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
