// Pastes that fail midway lose nothing: the source stays as it was, nothing partial is left at
// the destination, and the agent says why in its log and, once the operation is over, in one
// report to the user. Two real failures: a volume too small for the tree, and a folder inside
// the tree that cannot be read.
#include "PasteFixture.h"

#include "EnforcedPermissions.h"
#include "PrivateVolume.h"
#include "TondraCommands.h"
#include "TreeDescription.h"

#include <gmock/gmock.h>

#include <climits>
#include <fstream>

#include <sys/stat.h>

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::UnorderedElementsAreArray;

namespace {

// A tree with a comment, a few small files and, when given, a large one; every entry with
// fixed times, so that the copy's reading leaves the description alone.
std::string makeTree(const std::string& root, size_t largeFileSize) {
    fs::create_directories(root + "/inner");
    std::ofstream(root + "/first.txt") << "first";
    std::ofstream(root + "/inner/last.txt") << "last";
    if (largeFileSize)
        std::ofstream(root + "/inner/large") << std::string(largeFileSize, 'l');
    EXPECT_TRUE(SetComment(root, "the tree's comment"));
    long long age = 100;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        SetOldTimes(entry.path().string(), age += 10);
    SetOldTimes(root, age + 10);
    return root;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// The file manager's error for the item inside the tree where the paste stopped, as logged.
std::string errorEntry(const std::string& error, const std::string& failedItem) {
    return "Error = \"" + error + "\";\n    Path = \"" + failedItem + "\";";
}

const char kNoRoom[] = "there is not enough room for it at the destination.";
const char kNoPermission[] = "you don’t have permission to read it or to write at the destination.";

// The line the agent logs when the item's paste fails.
std::string failureLine(const PasteMessage& message, const std::string& source,
                        const std::string& destination) {
    const char* verb = message.name == kCutThenPaste.name ? "move" : "copy";
    return std::string("Unable to ") + verb + " " + source + " to " + destination;
}

} // namespace

TEST_F(PasteTest, APasteThatDoesNotFitOnTheVolumeLeavesTheSourceAndNothingAtTheDestination) {
    std::string volumeFolder = makeFolder("Small volume");
    PrivateVolume volume(volumeFolder, "1m");
    if (!volume.isMounted())
        GTEST_SKIP() << "mounting a volume is not permitted here (it needs CAP_SYS_ADMIN)";

    for (const PasteMessage* message : {&kCopyThenPaste, &kCutThenPaste, &kCutThenPasteSecurely}) {
        SCOPED_TRACE(message->label);
        std::string tree = makeTree(path(std::string(message->label) + "/Tree"), 3 << 20);
        TreeDescription before = DescribeTree(tree);
        putOnClipboard({tree}, message->clipboardCommand);
        answer("press 1"); // the report's OK

        deliver(*message, volumeFolder);

        EXPECT_EQ(DescribeTree(tree), before);
        EXPECT_THAT(FolderEntries(volumeFolder), IsEmpty());
        EXPECT_THAT(log(), HasSubstr(errorEntry("No space left on device", tree + "/inner/large")));
        EXPECT_THAT(log(), HasSubstr(failureLine(*message, tree, volumeFolder + "/Tree")));
        ASSERT_FALSE(reports().empty());
        EXPECT_EQ(reports().back().heading, ReportHeading(*message, volumeFolder));
        EXPECT_EQ(reports().back().lines, ReportLine("Tree", kNoRoom));
    }
    EXPECT_THAT(log(), HasSubstr("File Manager Error"));
    // One report for each paste, and nothing else.
    EXPECT_EQ(shown().size(), 3);
    EXPECT_EQ(reports().size(), 3u);
}

TEST_F(PasteTest, APasteOfATreeWithAnUnreadableFolderLeavesTheSourceAndNothingAtTheDestination) {
    OtherVolumeFolder other;
    ASSERT_TRUE(other.isValid());
    struct Case {
        const PasteMessage* message;
        std::string destination;
    };
    const Case cases[] = {{&kCopyThenPaste, mDestination},
                          {&kCopyThenPaste, other.path()},
                          {&kCutThenPaste, other.path()},
                          {&kCutThenPasteSecurely, mDestination},
                          {&kCutThenPasteSecurely, other.path()}};
    int round = 0;
    for (const Case& c : cases) {
        std::string label = std::string(c.message->label) + " " + std::to_string(++round);
        SCOPED_TRACE(label + " into " + c.destination);
        std::string tree = makeTree(path(label + "/Tree"), 0);
        std::string locked = tree + "/inner/locked";
        fs::create_directory(locked);
        std::ofstream(locked + "/secret.txt") << "secret";
        chmod(locked.c_str(), 0);
        TreeDescription before = DescribeTree(tree);
        putOnClipboard({tree}, c.message->clipboardCommand);
        answer("press 1"); // the report's OK

        {
            EnforcedPermissions enforced;
            if (!enforced.isEnforced())
                GTEST_SKIP() << "the superuser's capabilities cannot be dropped here";
            deliver(*c.message, c.destination);
        }

        EXPECT_EQ(DescribeTree(tree), before);
        EXPECT_THAT(FolderEntries(c.destination), IsEmpty());
        EXPECT_THAT(log(), HasSubstr(errorEntry("Permission denied", locked)));
        EXPECT_THAT(log(), HasSubstr(failureLine(*c.message, tree, c.destination + "/Tree")));
        ASSERT_FALSE(reports().empty());
        EXPECT_EQ(reports().back().heading, ReportHeading(*c.message, c.destination));
        EXPECT_EQ(reports().back().lines, ReportLine("Tree", kNoPermission));
        chmod(locked.c_str(), 0700);
    }
    EXPECT_THAT(log(), HasSubstr("File Manager Error"));
    EXPECT_EQ(shown().size(), qsizetype(std::size(cases)));
    EXPECT_EQ(reports().size(), std::size(cases));
}

namespace {

std::string sidecarOf(const std::string& item) {
    fs::path path(item);
    return (path.parent_path() / ("._" + path.filename().string())).string();
}

// An item in the way of a paste, which the user agrees to replace: a folder with a file, a
// comment and, where its name leaves room for one, a sidecar; with what it and its folder hold,
// to be compared afterwards.
struct ItemInTheWay {
    std::string path;
    TreeDescription tree;
    std::string sidecar;
    std::vector<std::string> folderEntries;
};

ItemInTheWay makeItemInTheWay(const std::string& path) {
    fs::create_directories(path + "/inside");
    std::ofstream(path + "/inside/old.txt") << "the replaced one";
    // Where the volume keeps no comments (tmpfs before Linux 6.6) the item has none.
    (void)SetComment(path, "the replaced one's comment");
    std::string sidecar = sidecarOf(path);
    if (fs::path(sidecar).filename().string().size() <= NAME_MAX)
        std::ofstream(sidecar) << "the replaced one's Finder information";
    long long age = 500;
    for (const auto& entry : fs::recursive_directory_iterator(path))
        SetOldTimes(entry.path().string(), age -= 10);
    SetOldTimes(path, age - 10);
    return {path, DescribeTree(path), ReadFile(sidecar),
            FolderEntries(fs::path(path).parent_path().string())};
}

// The item, its sidecar and everything beside it are as they were: nothing set aside is left
// over, and the log says the item was put back.
void expectPutBack(const ItemInTheWay& item, const std::string& log) {
    EXPECT_EQ(DescribeTree(item.path), item.tree);
    EXPECT_EQ(ReadFile(sidecarOf(item.path)), item.sidecar);
    EXPECT_THAT(FolderEntries(fs::path(item.path).parent_path().string()),
                UnorderedElementsAreArray(item.folderEntries));
    EXPECT_THAT(log, HasSubstr("Put " + item.path + " back"));
}

} // namespace

TEST_F(PasteTest, AReplacedItemIsPutBackWhenItsReplacementDoesNotFitOnTheVolume) {
    std::string volumeFolder = makeFolder("Small volume");
    PrivateVolume volume(volumeFolder, "1m");
    if (!volume.isMounted())
        GTEST_SKIP() << "mounting a volume is not permitted here (it needs CAP_SYS_ADMIN)";

    int round = 0;
    for (const PasteMessage* message : {&kCopyThenPaste, &kCutThenPaste, &kCutThenPasteSecurely}) {
        SCOPED_TRACE(message->label);
        std::string destination = volumeFolder + "/" + std::to_string(++round);
        ItemInTheWay inTheWay = makeItemInTheWay(destination + "/Tree");
        std::string tree = makeTree(path(std::string(message->label) + "/Tree"), 3 << 20);
        TreeDescription before = DescribeTree(tree);
        putOnClipboard({tree}, message->clipboardCommand);
        answer("press 1"); // Replace
        answer("press 1"); // the report's OK

        deliver(*message, destination);

        EXPECT_EQ(DescribeTree(tree), before);
        EXPECT_THAT(log(), HasSubstr(errorEntry("No space left on device", tree + "/inner/large")));
        EXPECT_THAT(log(), HasSubstr(failureLine(*message, tree, destination + "/Tree")));
        expectPutBack(inTheWay, log());
        ASSERT_FALSE(reports().empty());
        EXPECT_EQ(reports().back().lines, ReportLine("Tree", kNoRoom));
    }
    // The question, then the report, for each paste.
    EXPECT_EQ(shown().size(), 6);
    EXPECT_EQ(reports().size(), 3u);
}

TEST_F(PasteTest, AReplacedItemIsPutBackWhenItsReplacementCannotBeRead) {
    OtherVolumeFolder other;
    ASSERT_TRUE(other.isValid());
    struct Case {
        const PasteMessage* message;
        std::string destinationVolume;
        std::string name;
        // The tree holds a folder that cannot be read, or else the source's own folder cannot
        // be changed, which stops a move within one volume.
        bool unreadable;
    };
    const std::string longest(NAME_MAX, 'n');
    const Case cases[] = {
        {&kCopyThenPaste, mDestination, "Tree", true},
        {&kCopyThenPaste, other.path(), "Tree", true},
        {&kCopyThenPaste, mDestination, longest, true},
        {&kCutThenPaste, mDestination, "Tree", false},
        {&kCutThenPaste, other.path(), "Tree", true},
        {&kCutThenPasteSecurely, mDestination, "Tree", true},
        {&kCutThenPasteSecurely, other.path(), "Tree", true},
    };
    int round = 0;
    for (const Case& c : cases) {
        std::string label = std::string(c.message->label) + " " + std::to_string(++round);
        std::string destination = c.destinationVolume + "/" + std::to_string(round);
        SCOPED_TRACE(label + " into " + destination);
        ItemInTheWay inTheWay = makeItemInTheWay(destination + "/" + c.name);
        std::string tree = makeTree(path(label + "/" + c.name), 0);
        std::string locked = c.unreadable ? tree + "/inner/locked" : path(label);
        if (c.unreadable) {
            fs::create_directory(locked);
            std::ofstream(locked + "/secret.txt") << "secret";
            // Times that reading the folder leaves alone, as the rest of the tree has them.
            SetOldTimes(locked, 60);
        }
        chmod(locked.c_str(), c.unreadable ? 0 : 0555);
        TreeDescription before = DescribeTree(tree);
        putOnClipboard({tree}, c.message->clipboardCommand);
        answer("press 1"); // Replace
        answer("press 1"); // the report's OK

        {
            EnforcedPermissions enforced;
            if (!enforced.isEnforced())
                GTEST_SKIP() << "the superuser's capabilities cannot be dropped here";
            deliver(*c.message, destination);
        }

        EXPECT_EQ(DescribeTree(tree), before);
        chmod(locked.c_str(), 0700);
        EXPECT_THAT(log(),
                    HasSubstr(errorEntry("Permission denied", c.unreadable ? locked : tree)));
        EXPECT_THAT(log(), HasSubstr(failureLine(*c.message, tree, destination + "/" + c.name)));
        expectPutBack(inTheWay, log());
        ASSERT_FALSE(reports().empty());
        EXPECT_EQ(reports().back().lines, ReportLine(c.name, kNoPermission));
    }
    EXPECT_EQ(shown().size(), 2 * qsizetype(std::size(cases)));
    EXPECT_EQ(reports().size(), std::size(cases));
}

TEST_F(PasteTest, APasteWithSeveralFailuresShowsOneReportNamingEachFailedItem) {
    // Around an item that is pasted, three that fail for reasons of their own: one that can no
    // longer be found, a folder pasted into a folder inside it, and an item that lies inside
    // the item of its name it would replace.
    std::string gone = makeFile("Gone.txt", "gone");
    std::string fine = makeFile("Fine.txt", "fine");
    std::string outer = makeFolder("Outer");
    std::string folder = makeFolder("Outer/Inner");
    std::string photos = makeFolder("Outer/Inner/Photos/Photos");
    putOnClipboard({gone, fine, outer, photos}, kTondraCmdCopy);
    fs::remove(gone);
    answer("press 1"); // the report's OK

    deliver(kCopyThenPaste, folder);

    EXPECT_EQ(ReadFile(folder + "/Fine.txt"), "fine");
    EXPECT_FALSE(Exists(folder + "/Outer"));
    EXPECT_EQ(shown().size(), 1);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].heading, "Not everything could be copied to “Inner”:");
    EXPECT_EQ(reports()[0].lines,
              "An item you copied or cut: it can no longer be found.\n" +
                  ReportLine("Outer", "a folder can’t be put inside itself.") + "\n" +
                  ReportLine("Photos", "it lies inside the item of the same name it would "
                                       "replace."));
    // The log says it all as before.
    EXPECT_THAT(log(), HasSubstr("Unable to copy " + outer + " to " + folder + "/Outer"));
}
