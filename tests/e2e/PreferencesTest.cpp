// Preferences chosen in the menu: the agent shows its window, the user switches between the
// flat menu and the submenu, and the next contextual click shows the menu that way.
#include "EndToEndUser.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Chooses Preferences, ticks or clears the submenu switch and clicks OK; waits until the next
// click shows the menu the new way.
bool switchSubmenu(EndToEndUser& user, const fs::path& item, bool submenu) {
    user.answer(std::string("check mSwitchSubmenu ") + (submenu ? "1" : "0"));
    user.answer("press 1");
    if (user.choose("Preferences", {item}).exitStatus != 0)
        return false;
    std::string expected = submenu ? "Tondra\n  Cut\t1001\n" : "Tondra Cut\t1001\n";
    return eventually([&] { return user.menu({item}).out.find(expected) != std::string::npos; });
}

} // namespace

TEST(PreferencesTest, SwitchesBetweenTheFlatMenuAndTheSubmenu) {
    EndToEndUser user;
    ASSERT_EQ(user.startFinder(), "");
    auto report = user.makeFile("Inbox/Report.txt", "Quarterly figures\n");
    ASSERT_NE(user.menu({report}).out.find("Tondra\n  Cut\t1001\n"), std::string::npos)
        << user.menu({report}).out;
    // An agent that already listens: a launch by Preferences itself gets two seconds, which a
    // loaded machine may not give it.
    ASSERT_EQ(user.choose("Copy", {report}).exitStatus, 0);
    ASSERT_TRUE(user.waitUntilAgentListens()) << user.log();

    ASSERT_TRUE(switchSubmenu(user, report, false)) << user.log() << user.shownWindows();
    EXPECT_NE(user.shownWindows().find("mSwitchSubmenu"), std::string::npos);
    EXPECT_EQ(user.menu({report}).out.find("  "), std::string::npos) << user.menu({report}).out;

    ASSERT_TRUE(switchSubmenu(user, report, true)) << user.log() << user.shownWindows();
}
