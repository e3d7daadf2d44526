// The folders an operation changed, told as it goes: once per interval however many items
// arrive, and none lost at the end.
#include "ChangedFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct Case {
    const char* name;
    std::chrono::milliseconds interval;
    std::vector<const char*> noted;
    // What was told before tellAll(), then after it.
    std::vector<const char*> toldAsNoted;
    std::vector<const char*> toldAtTheEnd;
};

std::vector<std::string> strings(const std::vector<const char*>& texts) {
    return {texts.begin(), texts.end()};
}

TEST(ChangedFoldersTest, EachFolderToldOncePerIntervalAndAllAtTheEnd) {
    const Case cases[] = {
        // A paste into one folder: the first item tells at once, the others wait for the end.
        {"copies into one folder", 1h, {"/to", "/to", "/to", "/to"}, {"/to"}, {"/to"}},
        // A move tells the source's folder first, as the first item left it.
        {"moves from two folders",
         1h,
         {"/from", "/to", "/other", "/to", "/from", "/to"},
         {"/from"},
         {"/to", "/other", "/from"}},
        // With no interval to wait, every note is told at once and nothing is left.
        {"no interval", 0ms, {"/to", "/to", "/from"}, {"/to", "/to", "/from"}, {}},
        {"nothing noted", 1h, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> told;
        ChangedFolders folders(
            [&](const NSString& folder) { told.push_back(folder.toStdString()); }, c.interval);
        for (const char* folder : c.noted)
            folders.note(QString::fromUtf8(folder));
        EXPECT_EQ(told, strings(c.toldAsNoted));
        told.clear();
        folders.tellAll();
        EXPECT_EQ(told, strings(c.toldAtTheEnd));
        told.clear();
        folders.tellAll();
        EXPECT_TRUE(told.empty()) << "told twice";
    }
}

TEST(ChangedFoldersTest, TheWaitingFoldersAreToldOnceTheIntervalHasPassed) {
    std::vector<std::string> told;
    ChangedFolders folders([&](const NSString& folder) { told.push_back(folder.toStdString()); },
                           20ms);
    folders.note(QStringLiteral("/to"));
    folders.note(QStringLiteral("/to"));
    folders.note(QStringLiteral("/from"));
    EXPECT_EQ(told, (std::vector<std::string>{"/to"}));
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline && told.size() == 1) {
        std::this_thread::sleep_for(25ms);
        folders.note(QStringLiteral("/to"));
    }
    EXPECT_EQ(told, (std::vector<std::string>{"/to", "/to", "/from"}));
}

} // namespace
