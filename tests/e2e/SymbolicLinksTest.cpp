// Symbolic links clicked in the Finder stand-in and pasted by the launched agent: whatever the
// command, the link is the item that travels, arriving as a link with the same target text,
// and what it points to stays as it was, byte for byte.
#include "EndToEndUser.h"
#include "TreeDescription.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fs = std::filesystem;

namespace {

enum class Arrival { Link, AliasFile };

struct Operation {
    const char* what;
    const char* record;  // the command that puts the links on the clipboard, if any
    const char* command; // the command picked on the destination or, for the chooser, the links
    bool acrossVolumes;
    bool sourceStays;
    Arrival arrival;
};

const Operation kOperations[] = {
    {"Copy, then Paste", "Copy", "Paste", false, true, Arrival::Link},
    {"Cut, then Paste", "Cut", "Paste", false, false, Arrival::Link},
    {"Cut, then Paste on another volume", "Cut", "Paste", true, false, Arrival::Link},
    {"Cut, then Paste Securely", "Cut", "Paste Securely", true, false, Arrival::Link},
    {"Copy, then Paste Alias", "Copy", "Paste Alias", false, true, Arrival::AliasFile},
    {"Move To", nullptr, "Move To", false, false, Arrival::Link},
    {"Copy To", nullptr, "Copy To", true, true, Arrival::Link},
};

bool isLink(const fs::path& path) {
    std::error_code ignored;
    return fs::is_symlink(fs::symlink_status(path, ignored));
}

std::string linkText(const fs::path& link) {
    std::error_code error;
    fs::path text = fs::read_symlink(link, error);
    return error ? std::string() : text.string();
}

bool hasArrived(const fs::path& arrived, Arrival arrival) {
    std::error_code ignored;
    if (arrival == Arrival::Link)
        return isLink(arrived);
    // The alias file is complete once its sidecar is in place.
    fs::path sidecar = arrived.parent_path() / ("._" + arrived.filename().string());
    return fs::is_regular_file(fs::symlink_status(arrived, ignored)) && fs::exists(sidecar);
}

} // namespace

TEST(SymbolicLinksTest, EveryCommandCarriesTheLinkAndNeverWhatItPointsTo) {
    EndToEndUser user;
    ASSERT_EQ(user.startFinder(), "");
    fs::path targets = user.makeFolder("Targets");
    user.makeFile("Targets/Report.txt", "Quarterly figures\n");
    user.makeFile("Targets/Drafts/First.txt", "one\n");
    // A move asks the Finder for each link's own comment, never the target's.
    ASSERT_TRUE(setComment(targets / "Report.txt", "For the board"));
    for (const char* item : {"", "/Report.txt", "/Drafts", "/Drafts/First.txt"})
        SetOldTimes(targets.string() + item, 3600);
    const std::pair<const char*, std::string> links[] = {
        {"link-to-file", (targets / "Report.txt").string()},
        {"link-to-folder", (targets / "Drafts").string()},
        {"dangling-link", "../Targets/Nothing"},
    };
    // The agent listens before the first chooser is asked for.
    auto unrelated = user.makeFile("Unrelated.txt", "unrelated\n");
    ASSERT_EQ(user.choose("Copy", {unrelated}).exitStatus, 0);
    ASSERT_TRUE(user.waitUntilAgentListens()) << user.log();

    for (const Operation& operation : kOperations) {
        SCOPED_TRACE(operation.what);
        OtherVolumeFolder other;
        fs::path sources = user.makeFolder(std::string("Links, ") + operation.what);
        fs::path destination = operation.acrossVolumes
                                   ? other.path()
                                   : user.makeFolder(std::string("Into, ") + operation.what);
        std::vector<fs::path> items;
        for (const auto& [name, text] : links) {
            items.push_back(sources / name);
            fs::create_symlink(text, items.back());
        }
        TreeDescription before = DescribeTree(targets.string());

        if (operation.record) {
            ASSERT_EQ(user.choose(operation.record, items).exitStatus, 0);
            ASSERT_EQ(user.choose(operation.command, {destination}).exitStatus, 0);
        } else {
            user.answer("choose " + destination.string());
            ASSERT_EQ(user.choose(operation.command, items).exitStatus, 0);
        }

        ASSERT_TRUE(eventually([&] {
            for (const auto& [name, text] : links) {
                if (!hasArrived(destination / name, operation.arrival) ||
                    isLink(sources / name) != operation.sourceStays)
                    return false;
            }
            return true;
        })) << user.log();
        for (const auto& [name, text] : links) {
            SCOPED_TRACE(name);
            if (operation.arrival == Arrival::Link) {
                EXPECT_EQ(linkText(destination / name), text);
            }
            if (operation.sourceStays) {
                EXPECT_EQ(linkText(sources / name), text);
            }
        }
        EXPECT_EQ(DescribeTree(targets.string()), before);
    }
    EXPECT_EQ(user.log().find("Unable to"), std::string::npos) << user.log();
}

// The click that erased a home folder: a link to the folder holding it, cut and pasted securely
// onto another volume. The link goes; the home folder and its neighbours stay.
TEST(SymbolicLinksTest, ALinkToTheFolderHoldingTheHomeFolderIsErasedAsALinkOnly) {
    EndToEndUser user;
    OtherVolumeFolder elsewhere;
    ASSERT_EQ(user.startFinder(), "");
    fs::path documents = user.makeFolder("Documents");
    user.makeFile("Documents/Letter.txt", "Dear all,\n");
    SetOldTimes((documents / "Letter.txt").string(), 3600);
    SetOldTimes(documents.string(), 3600);
    fs::path holder = user.home().parent_path();
    fs::path link = user.makeFolder("Shortcuts") / "Up";
    fs::create_directory_symlink(holder, link);
    TreeDescription before = DescribeTree(documents.string());

    ASSERT_EQ(user.choose("Cut", {link}).exitStatus, 0);
    ASSERT_TRUE(user.waitUntilAgentListens()) << user.log();
    EndToEndUser::Outcome menu = user.menu({elsewhere.path()});
    ASSERT_NE(menu.out.find("Paste Securely\t"), std::string::npos) << menu.out;
    ASSERT_EQ(user.choose("Paste Securely", {elsewhere.path()}).exitStatus, 0);

    ASSERT_TRUE(eventually([&] { return !isLink(link) && isLink(elsewhere.path() / "Up"); }))
        << user.log();
    EXPECT_EQ(linkText(elsewhere.path() / "Up"), holder.string());
    EXPECT_EQ(DescribeTree(documents.string()), before);
    EXPECT_TRUE(fs::is_directory(user.home() / "Library"));
    EXPECT_TRUE(fs::is_directory(user.home() / "Desktop"));
}

// A paste picked on a link to a folder goes into that folder, as a drop on it would.
TEST(SymbolicLinksTest, APasteOnALinkToAFolderGoesIntoTheFolder) {
    EndToEndUser user;
    ASSERT_EQ(user.startFinder(), "");
    auto report = user.makeFile("Inbox/Report.txt", "Quarterly figures\n");
    fs::path archive = user.makeFolder("Archive");
    fs::path link = user.home() / "Link to Archive";
    fs::create_directory_symlink(archive, link);

    ASSERT_EQ(user.choose("Cut", {report}).exitStatus, 0);
    ASSERT_TRUE(user.waitUntilAgentListens()) << user.log();
    ASSERT_EQ(user.choose("Paste", {link}).exitStatus, 0);

    ASSERT_TRUE(eventually([&] { return fs::exists(archive / "Report.txt"); })) << user.log();
    EXPECT_FALSE(fs::exists(report));
    EXPECT_EQ(readText(archive / "Report.txt"), "Quarterly figures\n");
    EXPECT_EQ(linkText(link), archive.string());
}
