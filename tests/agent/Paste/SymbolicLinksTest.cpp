// The paste operations on symbolic links. A link put on the clipboard is the item that
// travels: copied, moved on one volume and across, erased after a secure copy and aliased as
// itself, with its target text unchanged; what it points to is never touched. A paste whose
// destination is a link to a folder goes into that folder.
#include "PasteFixture.h"

#include "RunningFinder.h"
#include "TreeDescription.h"

#include "TondraCommands.h"

#include <QJsonArray>
#include <QStandardPaths>

#include <gmock/gmock.h>

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

namespace {

struct Operation {
    const char* what;
    const PasteMessage* message;
    bool acrossVolumes;
    bool sourceStays;
    bool makesAliasFile;
};

const Operation kOperations[] = {
    {"copy", &kCopyThenPaste, false, true, false},
    {"move", &kCutThenPaste, false, false, false},
    {"move across volumes", &kCutThenPaste, true, false, false},
    {"copy across volumes, then erase", &kCutThenPasteSecurely, true, false, false},
    {"alias", &kCopyThenPasteAlias, false, true, true},
};

std::string linkText(const std::string& link) {
    std::error_code error;
    fs::path text = fs::read_symlink(link, error);
    return error ? std::string() : text.string();
}

bool isLink(const std::string& path) {
    std::error_code ignored;
    return fs::is_symlink(fs::symlink_status(path, ignored));
}

std::string firstText(const QJsonObject& window) {
    return window["texts"].toArray().first().toString().toStdString();
}

} // namespace

TEST_F(PasteTest, ALinkTravelsAsItselfAndWhatItPointsToIsNeverTouched) {
    if (QStandardPaths::findExecutable(QStringLiteral("srm")).isEmpty())
        GTEST_SKIP() << "srm is not installed";
    // The Finder answers for comments: the move asks it for each link's and sets it after.
    std::string error;
    std::unique_ptr<RunningFinder> finder =
        RunningFinder::start(mUser.files().string(), &error, path("finder.out"));
    ASSERT_NE(finder, nullptr) << error;
    std::string targets = makeFolder("Targets");
    makeFile("Targets/file.txt", "the file's bytes");
    makeFile("Targets/folder/inner.txt", "inside the folder");
    ASSERT_TRUE(SetComment(targets + "/file.txt", "the file's comment"));
    ASSERT_TRUE(SetComment(targets + "/folder", "the folder's comment"));
    for (const char* item : {"", "/file.txt", "/folder", "/folder/inner.txt"})
        SetOldTimes(targets + item, 3600);
    const std::pair<const char*, std::string> links[] = {
        {"to-file", targets + "/file.txt"},
        {"to-folder", targets + "/folder"},
        {"dangling", "../Targets/nothing"},
    };

    for (const Operation& operation : kOperations) {
        SCOPED_TRACE(operation.what);
        OtherVolumeFolder other;
        ASSERT_TRUE(other.isValid());
        std::string sources = makeFolder(std::string("Links ") + operation.what);
        std::string destination = operation.acrossVolumes ? other.path().string() : mDestination;
        std::vector<std::string> items;
        for (const auto& [name, text] : links) {
            items.push_back(sources + "/" + name);
            fs::create_symlink(text, items.back());
        }
        TreeDescription before = DescribeTree(targets);
        putOnClipboard(items, operation.message->clipboardCommand);

        deliver(*operation.message, destination);

        for (const auto& [name, text] : links) {
            SCOPED_TRACE(name);
            std::string source = sources + "/" + name;
            std::string arrived = destination + "/" + name;
            EXPECT_EQ(isLink(source), operation.sourceStays);
            if (operation.makesAliasFile) {
                ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(arrived)));
                EXPECT_EQ(AliasFileTarget(arrived).value_or(NSString()).toStdString(), source);
                fs::remove(arrived);
                fs::remove(destination + "/._" + name);
                continue;
            }
            ASSERT_TRUE(isLink(arrived));
            EXPECT_EQ(linkText(arrived), text);
            fs::remove(arrived);
        }
        EXPECT_EQ(DescribeTree(targets), before);
    }
    EXPECT_THAT(log(), Not(HasSubstr("Unable to")));
    EXPECT_THAT(log(), Not(HasSubstr("Skipped")));
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(PasteTest, APasteOnALinkToAFolderGoesIntoThatFolder) {
    std::string report = makeFile("Inbox/Report.txt", "report");
    std::string archive = makeFolder("Archive");
    std::string link = path("Link to Archive");
    fs::create_directory_symlink(archive, link);
    putOnClipboard({report}, kTondraCmdCut);

    deliver(kCutThenPaste, link);

    EXPECT_EQ(ReadFile(archive + "/Report.txt"), "report");
    EXPECT_FALSE(Exists(report));
    EXPECT_EQ(linkText(link), archive);
    // Back through the link into its own folder: the item is already there.
    putOnClipboard({archive + "/Report.txt"}, kTondraCmdCopy);
    deliver(kCopyThenPaste, link);
    EXPECT_EQ(ReadFile(archive + "/Report.txt"), "report");
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_THAT(log(), Not(HasSubstr("Unable to")));
}

// A link in the way of an item, or an item in the way of a link, is a conflict like any other:
// the user is asked, and replacing a link removes the link alone.
TEST_F(PasteTest, ALinkInTheWayIsAskedAboutAndReplacedAlone) {
    const NSString destination = QString::fromStdString(mDestination);

    // A link to the pasted folder, once taken for the folder itself: the paste was skipped.
    std::string box = makeFile("A/Box/kept.txt", "kept");
    box = path("A/Box");
    fs::create_directory_symlink(box, mDestination + "/Box");
    putOnClipboard({box}, kTondraCmdCopy);
    answer("press 1");
    mController->copyPasteboardFilesToDirectory(destination);
    EXPECT_FALSE(isLink(mDestination + "/Box"));
    EXPECT_EQ(ReadFile(mDestination + "/Box/kept.txt"), "kept");
    EXPECT_EQ(ReadFile(box + "/kept.txt"), "kept");

    // A link to the folder holding the pasted item, once taken for that folder: the paste was
    // refused, as replacing the folder would have removed the item.
    makeFile("B/Holder/Inner/kept.txt", "kept");
    std::string holder = path("B/Holder");
    fs::create_directory_symlink(holder, mDestination + "/Inner");
    putOnClipboard({holder + "/Inner"}, kTondraCmdCut);
    answer("press 1");
    mController->movePasteboardFilesToDirectory(destination);
    EXPECT_FALSE(isLink(mDestination + "/Inner"));
    EXPECT_EQ(ReadFile(mDestination + "/Inner/kept.txt"), "kept");
    EXPECT_FALSE(Exists(holder + "/Inner"));
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(holder)));

    // A link pasted beside its target of the same name, once taken for the target: the move
    // was skipped. Kept, both stay as they are.
    std::string report = makeFile("C/Targets/Report.txt", "the target");
    std::string link = path("C/Links/Report.txt");
    fs::create_directories(path("C/Links"));
    fs::create_symlink(report, link);
    putOnClipboard({link}, kTondraCmdCut);
    answer("press 0");
    mController->movePasteboardFilesToDirectory(QString::fromStdString(path("C/Targets")));
    EXPECT_EQ(ReadFile(report), "the target");
    EXPECT_EQ(linkText(link), report);

    QList<QJsonObject> windows = shown();
    ASSERT_EQ(windows.size(), 3);
    EXPECT_EQ(firstText(windows[0]), ReplaceQuestion("Box"));
    EXPECT_EQ(firstText(windows[1]), ReplaceQuestion("Inner"));
    EXPECT_EQ(firstText(windows[2]), ReplaceQuestion("Report.txt"));
    EXPECT_THAT(log(), Not(HasSubstr("Skipped")));
}
