/*
 * Runs the file manager's copy, move, remove, existence and create calls on real files in a
 * scratch folder. A recording handler is passed to the calls that take one: it notes each path
 * announced and each error, and its fixed answer decides whether the call goes on after a failure.
 * The tests then compare both the handler's notes and what is left on disk.
 */
#include "Cocoa/NSFileManager.h"

#include "FileTreeTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

using testing::ElementsAre;

namespace {

// Turns the byte path of the POSIX calls into the string form the manager takes, using Qt's own
// file name decoding.
NSString q(const std::string& path) {
    return QFile::decodeName(path.c_str());
}

class RecordingHandler : public NSFileManagerHandler {
  public:
    explicit RecordingHandler(BOOL answer) : mAnswer(answer) {}

    BOOL fileManagerShouldProceedAfterError(NSFileManager& manager,
                                            const NSDictionary& errorInfo) override {
        EXPECT_EQ(&manager, &NSFileManager::defaultManager());
        errors.push_back(errorInfo);
        return mAnswer;
    }
    void fileManagerWillProcessPath(NSFileManager&, const NSString& path) override {
        paths.push_back(path);
        // Removing the file after it is announced but before it is copied makes the copy fail at a
        // known item, in the middle of a folder.
        if (path == vanishing)
            QFile::remove(path);
    }

    std::vector<NSDictionary> errors;
    QStringList paths;
    NSString vanishing;

  private:
    BOOL mAnswer;
};

// The manager is the one shared instance, while each test gets a new fixture and with it a scratch
// folder of its own.
class NSFileManagerTest : public testing::Test {
  protected:
    NSFileManager& manager = NSFileManager::defaultManager();
    ScratchFolder scratch;
};

TEST_F(NSFileManagerTest, ReportsEachItemAndEachFailureToTheHandler) {
    // The non-ASCII letter and the line break show that names pass through whole, in the copy and
    // in the reported paths.
    std::string folder = scratch.path("földer\nwith newline");
    mkdir(folder.c_str(), 0755);
    WriteFile(folder + "/a", "a");
    WriteFile(folder + "/b", "b");
    WriteFile(folder + "/._a", "sidecar");
    RecordingHandler handler(YES);
    handler.vanishing = q(folder + "/b");

    // The call succeeds although "b" could not be copied, because the handler answered YES to the
    // error.
    EXPECT_TRUE(manager.copyPath(q(folder), q(scratch.path("copy")), &handler));

    // The "._a" file is copied, as the last check shows, but it is not announced as an item of its
    // own.
    EXPECT_THAT(handler.paths, ElementsAre(q(folder), q(folder + "/a"), q(folder + "/b")));
    ASSERT_EQ(handler.errors.size(), 1u);
    EXPECT_EQ(handler.errors[0].value("Path").toString(), q(folder + "/b"));
    EXPECT_EQ(handler.errors[0].value("ToPath").toString(), q(scratch.path("copy/b")));
    EXPECT_EQ(handler.errors[0].value("Error").toString(), "No such file or directory");
    EXPECT_EQ(ReadFile(scratch.path("copy/._a")), "sidecar");
}

TEST_F(NSFileManagerTest, AFailureAbandonsTheCallUnlessTheHandlerSaysGoOn) {
    WriteFile(scratch.path("source"), "new");
    WriteFile(scratch.path("taken"), "old");
    RecordingHandler refusing(NO);

    // Without a handler there is nobody to ask, and the failure ends the call. It leaves no
    // record, so the three failing calls here give two errors.
    EXPECT_FALSE(manager.copyPath(q(scratch.path("source")), q(scratch.path("taken")), nullptr));
    EXPECT_FALSE(manager.movePath(q(scratch.path("source")), q(scratch.path("taken")), &refusing));
    EXPECT_FALSE(manager.removeFileAtPath(q(scratch.path("missing")), &refusing));

    ASSERT_EQ(refusing.errors.size(), 2u);
    EXPECT_EQ(refusing.errors[0].value("Error").toString(), "File exists");
    EXPECT_EQ(refusing.errors[0].value("ToPath").toString(), q(scratch.path("taken")));
    EXPECT_EQ(refusing.errors[1].value("Path").toString(), q(scratch.path("missing")));
    // Removing has no destination, so its error carries only "Path".
    EXPECT_FALSE(refusing.errors[1].contains("ToPath"));
    EXPECT_EQ(ReadFile(scratch.path("taken")), "old");
    EXPECT_EQ(ReadFile(scratch.path("source")), "new");
}

TEST_F(NSFileManagerTest, MovesAndRemovesThroughTheHandler) {
    WriteFile(scratch.path("item"), "data");
    // The handler would refuse to go on, which does not matter here: it is asked only after an
    // error, and there is none.
    RecordingHandler handler(NO);

    EXPECT_TRUE(manager.movePath(q(scratch.path("item")), q(scratch.path("moved")), &handler));
    EXPECT_TRUE(manager.removeFileAtPath(q(scratch.path("moved")), &handler));

    // Each call announces the path it starts from: "item" for the move, then "moved" for the
    // removal.
    EXPECT_THAT(handler.paths, ElementsAre(q(scratch.path("item")), q(scratch.path("moved"))));
    EXPECT_TRUE(handler.errors.empty());
    EXPECT_TRUE(FolderEntries(scratch.root()).empty());
}

TEST_F(NSFileManagerTest, AnItemExistsWhenItsNameIsTaken) {
    WriteFile(scratch.path("file"), "");
    mkdir(scratch.path("folder").c_str(), 0755);
    // Link targets are relative, so they resolve within the scratch folder. A link to a folder
    // counts as a directory, while a dangling link still exists, as something that is no
    // directory.
    symlink("folder", scratch.path("link-to-folder").c_str());
    symlink("file", scratch.path("link-to-file").c_str());
    symlink("missing", scratch.path("dangling").c_str());
    struct Case {
        const char* name;
        BOOL exists;
        BOOL isDirectory;
    };
    for (auto [name, exists, isDirectory] :
         {Case{"missing", NO, NO}, Case{"file", YES, NO}, Case{"folder", YES, YES},
          Case{"folder/", YES, YES}, Case{"link-to-folder", YES, YES},
          Case{"link-to-file", YES, NO}, Case{"dangling", YES, NO}}) {
        SCOPED_TRACE(name);
        BOOL directory = NO;
        EXPECT_EQ(manager.fileExistsAtPath(q(scratch.path(name))), exists);
        EXPECT_EQ(manager.fileExistsAtPath(q(scratch.path(name)), &directory), exists);
        EXPECT_EQ(directory, isDirectory);
    }
    EXPECT_FALSE(manager.fileExistsAtPath(""));
}

TEST_F(NSFileManagerTest, CreatesOneFolder) {
    NSDictionary privateFolder{{NSFilePosixPermissions, 0700}};

    EXPECT_TRUE(manager.createDirectoryAtPath(q(scratch.path("plain")), {}));
    EXPECT_TRUE(manager.createDirectoryAtPath(q(scratch.path("private")), privateFolder));
    // A folder that is already there is a failure, and so is a missing parent, which is not made
    // on the way.
    EXPECT_FALSE(manager.createDirectoryAtPath(q(scratch.path("plain")), {}));
    EXPECT_FALSE(manager.createDirectoryAtPath(q(scratch.path("no/parent")), {}));
    // Permissions given as text are refused before anything is made: the listing at the end has no
    // "odd".
    EXPECT_FALSE(
        manager.createDirectoryAtPath(q(scratch.path("odd")), {{NSFilePosixPermissions, "rwx"}}));

    struct stat status;
    ASSERT_EQ(stat(scratch.path("private").c_str(), &status), 0);
    // The mask drops the file type bits from st_mode and keeps the permission, set-id and sticky
    // bits.
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_THAT(FolderEntries(scratch.root()), ElementsAre("plain", "private"));
}

} // namespace
