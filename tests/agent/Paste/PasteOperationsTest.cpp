// The four paste operations on real folders: moves (on one volume and across volumes) with
// their Finder comments, secure moves with the installed srm, alias files, and what happens to
// items that vanished or cannot be taken from their place.
#include "PasteFixture.h"

#include "RunningFinder.h"

#include "CarbonCore/Files.h"
#include "CarbonCore/MacErrors.h"
#include "Cocoa/NSURL.h"
#include "TondraCommands.h"
#include "fssupport/TDUtilities.h"

#include <QStandardPaths>

#include <gmock/gmock.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

namespace {

// Resolves symbolic links, so that two paths to one item compare equal; throws when the item does
// not exist.
std::string Canonical(const std::string& path) {
    return fs::canonical(path).string();
}

// Sets or clears the immutable flag, which keeps even the superuser from removing a file.
bool setImmutable(const std::string& path, bool immutable) {
    // Each step runs only if the one before succeeded. False means that the file system or the
    // process's rights do not allow the flag, and the tests then skip themselves. Whoever sets it
    // must clear it again, or the test's files cannot be removed.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    bool done = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // The flags just read are changed in one bit and written back whole, so the item's other flags
    // survive.
    flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0)
        close(fd);
    return done;
}

} // namespace

TEST_F(PasteTest, CutThenPasteMovesTheItemsWithTheirCommentsOnOneVolumeAndAcross) {
    OtherVolumeFolder other;
    ASSERT_TRUE(other.isValid());
    std::string finderOutput = path("finder.out");
    std::string error;
    // Started before the first move: it sets the comments on the moved items and writes the
    // "updated" lines checked below.
    std::unique_ptr<RunningFinder> finder =
        RunningFinder::start(mUser.files().string(), &error, finderOutput);
    ASSERT_NE(finder, nullptr) << error;

    // The sources value names a subfolder on both sides: "same" moves from "same" among the test's
    // files to "Destination/same", and "across" does likewise on the other volume. The two rounds
    // thus never share a path in the Finder's output, which keeps growing.
    struct Case {
        std::string destination;
        std::string sources;
    };
    const Case cases[] = {{mDestination, "same"}, {other.path(), "across"}};
    for (const Case& c : cases) {
        std::string destination = c.destination + "/" + c.sources;
        SCOPED_TRACE(destination);
        fs::create_directories(destination);
        std::string file = makeFile(c.sources + "/Notes.txt", "notes");
        makeFile(c.sources + "/Folder/inside.txt", "inside");
        std::string folder = path(c.sources + "/Folder");
        ASSERT_TRUE(SetComment(file, "about the notes"));
        ASSERT_TRUE(SetComment(folder, "about the folder"));
        putOnClipboard({file, folder}, kTondraCmdCut);

        mController->movePasteboardFilesToDirectory(QString::fromStdString(destination));

        EXPECT_FALSE(Exists(file));
        EXPECT_FALSE(Exists(folder));
        EXPECT_EQ(ReadFile(destination + "/Notes.txt"), "notes");
        EXPECT_EQ(ReadFile(destination + "/Folder/inside.txt"), "inside");
        // A finished move empties the clipboard, as its items are no longer where it says; after a
        // copy they stay on it.
        EXPECT_EQ(clipboardItemCount(), 0u);
        EXPECT_TRUE(Eventually([&] {
            return CommentOf(destination + "/Notes.txt") == "about the notes" &&
                   CommentOf(destination + "/Folder") == "about the folder";
        })) << log();
        // Both folders are shown afresh, the source's first.
        std::string sourceLine = "updated " + path(c.sources) + "\n";
        std::string destinationLine = "updated " + destination + "\n";
        std::string refreshed;
        ASSERT_TRUE(Eventually([&] {
            refreshed = ReadFile(finderOutput);
            return refreshed.find(sourceLine) != std::string::npos &&
                   refreshed.find(destinationLine) != std::string::npos;
        })) << refreshed;
        // Compares where each line first occurs; both were found above, so neither position is
        // npos.
        EXPECT_LT(refreshed.find(sourceLine), refreshed.find(destinationLine));
    }
    EXPECT_THAT(log(), Not(HasSubstr("Unable to")));
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(PasteTest, PastingIntoTheItemsOwnFolderLeavesThemAlone) {
    std::string file = makeFile("Here.txt", "here");
    putOnClipboard({file}, kTondraCmdCopy);
    const QString folder = QString::fromStdString(mUser.files().string());

    // The copy leaves the clipboard as it was, so the aliases can use the same items; the move
    // needs them put there again as cut.
    mController->copyPasteboardFilesToDirectory(folder);
    mController->makeAliasesInDirectory(folder);
    putOnClipboard({file}, kTondraCmdCut);
    mController->movePasteboardFilesToDirectory(folder);

    EXPECT_EQ(ReadFile(file), "here");
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_THAT(log(), Not(HasSubstr("Unable to")));
    // Counting the entries catches a duplicate or an alias under whatever name it might have been
    // given.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(mUser.files()))
        ++entries;
    EXPECT_EQ(entries, 2u); // Here.txt and Destination
}

TEST_F(PasteTest, PasteSecurelyCopiesAndThenErasesTheSourcesWithSrm) {
    if (QStandardPaths::findExecutable(QStringLiteral("srm")).isEmpty())
        GTEST_SKIP() << "srm is not installed";
    OtherVolumeFolder other;
    ASSERT_TRUE(other.isValid());
    std::string file = makeFile("Secret file.txt", "secret");
    // The space and the leading dash are what a command line could split or take for an option, so
    // these names try how the paths reach srm.
    std::string folder = makeFile("-Vault/inner.txt", "inner");
    // makeFile returned the path of the inner file; the item to cut is the folder around it.
    folder = path("-Vault");
    putOnClipboard({file, folder}, kTondraCmdCut);

    mController->movePasteboardFilesSecurelyToDirectory(QString::fromStdString(other.path()));

    EXPECT_EQ(ReadFile(other.path().string() + "/Secret file.txt"), "secret");
    EXPECT_EQ(ReadFile(other.path().string() + "/-Vault/inner.txt"), "inner");
    EXPECT_FALSE(Exists(file));
    EXPECT_FALSE(Exists(folder));
    EXPECT_EQ(clipboardItemCount(), 0u);
    EXPECT_THAT(log(), Not(HasSubstr("Unable to")));
}

TEST_F(PasteTest, ASecureMoveWhoseCopyFailsLeavesTheSource) {
    std::string file = makeFile("Kept.txt", "kept");
    putOnClipboard({file}, kTondraCmdCut);
    // Nothing can be created in an immutable folder, not even by the superuser.
    if (!setImmutable(mDestination, true))
        GTEST_SKIP() << "folders cannot be made immutable here";
    // Written before the move, because the report comes up while the move is still running and
    // waits for its answer.
    answer("press 1"); // the report's OK

    mController->movePasteboardFilesSecurelyToDirectory(QString::fromStdString(mDestination));

    // Cleared before any check, so that a failing ASSERT cannot leave behind a folder that nobody
    // can delete.
    setImmutable(mDestination, false);
    EXPECT_EQ(ReadFile(file), "kept");
    EXPECT_FALSE(Exists(mDestination + "/Kept.txt"));
    EXPECT_THAT(log(), HasSubstr("File Manager Error"));
    EXPECT_THAT(log(), HasSubstr("Unable to copy " + file + " to " + mDestination + "/Kept.txt"));
    // The clipboard is emptied even though the only item failed and is still in its place.
    EXPECT_EQ(clipboardItemCount(), 0u);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].lines,
              ReportLine("Kept.txt",
                         "you don’t have permission to read it or to write at the destination."));
}

TEST_F(PasteTest, PasteAliasMakesAliasFilesThatResolveToTheItemsAndTheFinderShowsThem) {
    std::string finderOutput = path("finder.out");
    std::string error;
    std::unique_ptr<RunningFinder> finder =
        RunningFinder::start(mUser.files().string(), &error, finderOutput);
    ASSERT_NE(finder, nullptr) << error;
    std::string file = makeFile("Document.txt", "text");
    std::string folder = makeFolder("Box");
    putOnClipboard({file, folder}, kTondraCmdCopy);

    mController->makeAliasesInDirectory(QString::fromStdString(mDestination));

    // The Finder is not waited for by the agent, so its line may arrive after the call has
    // returned.
    EXPECT_TRUE(Eventually([&] {
        return ReadFile(finderOutput).find("updated " + mDestination + "\n") != std::string::npos;
    })) << ReadFile(finderOutput);

    for (const std::string& item : {file, folder}) {
        std::string alias = mDestination + "/" + fs::path(item).filename().string();
        SCOPED_TRACE(alias);
        ASSERT_TRUE(fs::is_regular_file(alias));
        // The data fork is empty: what makes the file an alias is the 'alis' resource and the
        // Finder flag, both checked next.
        EXPECT_EQ(fs::file_size(alias), 0u);
        UInt16 flags = 0;
        ASSERT_TRUE(TDUtilities::finderInfoFlags(fileURLWithPath(QString::fromStdString(alias)),
                                                 &flags, nullptr, nullptr));
        EXPECT_TRUE(flags & kIsAlias);
        std::optional<NSString> target = AliasFileTarget(alias);
        ASSERT_TRUE(target);
        // The alias may resolve to another spelling of the same path, so both sides are made
        // canonical first.
        EXPECT_EQ(Canonical(target->toStdString()), Canonical(item));
    }
    EXPECT_EQ(ReadFile(file), "text");
    EXPECT_EQ(clipboardItemCount(), 2u);
}

TEST_F(PasteTest, AnItemThatCanNoLongerBeFoundIsSkippedAndNothingIsTouched) {
    std::string gone = makeFile("Gone.txt", "gone");
    std::string kept = makeFile("Kept.txt", "kept");
    // Lands in mDestination, which SetUp made under this very name among the test's files.
    makeFile("Destination/Unrelated.txt", "unrelated");
    putOnClipboard({gone, kept}, kTondraCmdCut);
    // Only now, since an item must exist to be put on the clipboard; the paste then meets a
    // reference to nothing.
    fs::remove(gone);
    answer("press 1"); // the report's OK

    mController->movePasteboardFilesToDirectory(QString::fromStdString(mDestination));

    EXPECT_THAT(log(), HasSubstr("Skipped an item of the clipboard for " + mDestination +
                                 ": it can no longer be found."));
    // The report has no name for it, and only it is reported.
    EXPECT_EQ(shown().size(), 1);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].lines, "An item you copied or cut: it can no longer be found.");
    EXPECT_EQ(ReadFile(mDestination + "/Unrelated.txt"), "unrelated");
    EXPECT_EQ(ReadFile(mDestination + "/Kept.txt"), "kept");
    EXPECT_FALSE(Exists(kept));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(mDestination))
        ++entries;
    // Unrelated.txt and Kept.txt; the vanished item left nothing under any name.
    EXPECT_EQ(entries, 2u);
}

TEST_F(PasteTest, AMoveAcrossVolumesKeepsItsCopyWhenTheSourceCannotGo) {
    OtherVolumeFolder other;
    ASSERT_TRUE(other.isValid());
    std::string stuck = makeFile("Tree/stuck.txt", "stuck");
    makeFile("Tree/free.txt", "free");
    std::string tree = path("Tree");
    // An immutable file can be read but not removed, so copying the tree succeeds and only the
    // removal of the source fails.
    if (!setImmutable(stuck, true))
        GTEST_SKIP() << "files cannot be made immutable here";
    putOnClipboard({tree}, kTondraCmdCut);
    answer("press 1"); // the report's OK

    mController->movePasteboardFilesToDirectory(QString::fromStdString(other.path()));

    // Cleared ahead of the ASSERT below, which would otherwise leave the test's folder impossible
    // to clean up.
    setImmutable(stuck, false);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(
        reports()[0].lines,
        ReportLine("Tree", "you don’t have permission to read it or to write at the destination."));
    EXPECT_THAT(log(), HasSubstr("File Manager Error"));
    EXPECT_THAT(log(),
                HasSubstr("Unable to move " + tree + " to " + other.path().string() + "/Tree"));
    EXPECT_EQ(ReadFile(stuck), "stuck");
    // The copy must be complete, free.txt included, because the source may already have lost some
    // of its files when the removal failed; whether free.txt is still there is left unchecked.
    EXPECT_EQ(ReadFile(other.path().string() + "/Tree/stuck.txt"), "stuck");
    EXPECT_EQ(ReadFile(other.path().string() + "/Tree/free.txt"), "free");
}
