// Partial items that an agent killed midway left: a paste into the folder removes them, and so
// does the start of the next agent for the folders pasted into last; an item still being made
// by a running process stays, as does everything else.
#include "PasteFixture.h"

#include "PartialLeftovers.h"

#include "Cocoa/NSApplication.h"
#include "Cocoa/NSArray.h"

#include <gmock/gmock.h>

#include <csignal>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::UnorderedElementsAre;

extern char** environ;

namespace {

// Reads the first word of the file and keeps its first eight characters; a missing file gives an
// empty string, on which substr(0, 8) is still valid.
std::string machineIdentifier() {
    std::string identifier;
    std::ifstream("/etc/machine-id") >> identifier;
    return identifier.substr(0, 8);
}

// Field 22 of /proc/<pid>/stat, the process's start time.
std::string StartTime(pid_t pid) {
    std::string status = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    // The command name stands in parentheses and may hold spaces or parentheses of its own, so
    // counting starts after the last ')'; the 2 skips it and the space, which leaves field 3 in
    // front.
    std::istringstream fields(status.substr(status.rfind(')') + 2));
    std::string field;
    // Twenty extractions, for fields 3 to 22; each overwrites the one before, so the last stays.
    for (int index = 3; index <= 22; ++index)
        fields >> field;
    return field;
}

// A partial name of the run of the process with that id and start time, as a copy names it.
std::string partialName(pid_t pid, const std::string& startTime) {
    return ".tondra-partial-" + machineIdentifier() + "-" + std::to_string(pid) + "-" + startTime +
           "-Ab3dE9";
}

// The partial name of a run that has ended: a child process's, once it was reaped.
std::string abandonedName() {
    pid_t child = -1;
    char program[] = "/bin/sleep";
    char seconds[] = "600";
    char* arguments[] = {program, seconds, nullptr};
    // posix_spawn returns an error number rather than setting errno; the empty name then fails the
    // caller's ASSERT_FALSE.
    if (posix_spawn(&child, program, nullptr, nullptr, arguments, environ) != 0)
        return {};
    // The start time must be read before the kill and the waitpid: once the child is reaped its
    // /proc entry is gone. The child sleeps for 600 seconds, ample time for that.
    std::string name = partialName(child, StartTime(child));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return name;
}

// A partial folder with a few files, as an interrupted copy leaves it.
void makePartialFolder(const std::string& path) {
    fs::create_directories(path + "/inner");
    std::ofstream(path + "/first.txt") << "first";
    std::ofstream(path + "/inner/half") << std::string(10000, 'h');
}

// directory_iterator gives no set order, so a caller expecting several names must compare them
// unordered.
std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

class PartialLeftoversTest : public PasteTest {
  protected:
    std::string cacheFolder() const { return (mUser.home() / "Library/Caches/Tondra").string(); }
    std::string record() const { return cacheFolder() + "/PasteFolders.plist"; }

    QStringList recordedFolders() const {
        QStringList folders;
        for (const QVariant& entry :
             arrayWithContentsOfFile(QString::fromStdString(record())).value_or(QVariantList()))
            folders.append(entry.toString());
        return folders;
    }
};

TEST_F(PartialLeftoversTest, APasteRemovesWhatAnEndedAgentLeftThereAndNothingElse) {
    std::string abandoned = abandonedName();
    ASSERT_FALSE(abandoned.empty());
    // The test process itself plays the running maker: its id and start time are those of a live
    // process.
    std::string ours = partialName(getpid(), StartTime(getpid()));
    makePartialFolder(mDestination + "/" + abandoned);
    makePartialFolder(mDestination + "/" + ours);
    std::ofstream(mDestination + "/.tondra-partial-Xy12Zw") << "made before names said a maker";
    std::string report = makeFile("Report.txt", "Quarterly figures\n");
    putOnClipboard({report}, kCopyThenPaste.clipboardCommand);

    deliver(kCopyThenPaste, mDestination);

    EXPECT_THAT(folderEntries(mDestination),
                UnorderedElementsAre("Report.txt", ours, ".tondra-partial-Xy12Zw"));
    // The count is 1 although the folder holds two files and an inner folder: a partial item
    // counts as a whole.
    EXPECT_THAT(log(), HasSubstr("Removed 1 partial items that an interrupted paste left in " +
                                 mDestination));
    EXPECT_EQ(recordedFolders(), QStringList{QString::fromStdString(mDestination)});
}

TEST_F(PartialLeftoversTest, TheNextAgentsStartRemovesThemFromTheFoldersPastedIntoLast) {
    std::string pastedInto = makeFolder("Pasted into");
    // Only a path, never created; it stands first in the record, so a missing folder must not keep
    // the next one from being cleared.
    std::string gone = path("Gone since");
    std::string notRecorded = makeFolder("Not recorded");
    std::string abandoned = abandonedName();
    ASSERT_FALSE(abandoned.empty());
    makePartialFolder(pastedInto + "/" + abandoned);
    makePartialFolder(notRecorded + "/" + abandoned);
    fs::create_directories(cacheFolder());
    ASSERT_TRUE(writeToFile({QString::fromStdString(gone), QString::fromStdString(pastedInto)},
                            QString::fromStdString(record()), YES));

    // SetUp loaded its controller before the record was written, so this second load in the same
    // process plays the next agent's start.
    std::unique_ptr<NSNib> nextAgent = NSNib::loadNibNamed(QStringLiteral("MainMenu"), NSApp);
    ASSERT_NE(nextAgent, nullptr);
    if (auto* controller = dynamic_cast<TondraController*>(nextAgent->instantiatedObject())) {
        controller->applicationWillTerminate(nullptr);
        controller->stopQuitTimer();
    }

    EXPECT_THAT(folderEntries(pastedInto), ElementsAre());
    EXPECT_THAT(folderEntries(notRecorded), ElementsAre(abandoned));
    EXPECT_THAT(log(), HasSubstr("Removed 1 partial items that an interrupted paste left in " +
                                 pastedInto));
}

TEST_F(PartialLeftoversTest, TheRecordKeepsTheLatestFoldersFirstForTheOwnerAlone) {
    QStringList expected;
    // Two more than the record holds, so Folder 0 and Folder 1 must drop out. The test puts
    // nothing on the clipboard, yet each folder is expected in the record.
    for (int folder = 0; folder < PartialLeftovers::kRecordedFolders + 2; ++folder) {
        std::string each = makeFolder("Folder " + std::to_string(folder));
        deliver(kCopyThenPaste, each);
        expected.prepend(QString::fromStdString(each));
    }
    expected = expected.mid(0, PartialLeftovers::kRecordedFolders);
    // A folder pasted into again moves to the front, and is there once.
    deliver(kCopyThenPaste, expected.at(5).toStdString());
    // Index 5 goes to the front and the five before it each move down one, which needs a limit of
    // at least six.
    expected.move(5, 0);

    EXPECT_EQ(recordedFolders(), expected);
    struct stat status;
    ASSERT_EQ(stat(record().c_str(), &status), 0);
    // The mask drops the file type bits: 0600 lets only the owner read and write the record, and
    // 0700 below lets only the owner into the folder.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(cacheFolder().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(PartialLeftoversTest, ARecordThatIsNotAListOfPathsIsStartedAnew) {
    fs::create_directories(cacheFolder());
    // The paste that follows must replace this text with a record of one entry and say so in the
    // log.
    std::ofstream(record()) << "not a property list";

    deliver(kCopyThenPaste, mDestination);

    EXPECT_EQ(recordedFolders(), QStringList{QString::fromStdString(mDestination)});
    EXPECT_THAT(log(), HasSubstr("is not a list of paths; it is started anew"));
}

} // namespace
