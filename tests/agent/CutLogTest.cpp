// The cut log through the controller's LogCut handler, with CutBehavior stored as the
// preferences window stores it, and its files read back by another reader.
#include "CutLog.h"
#include "TondraController.h"

#include "PythonPlist.h"
#include "ScratchUser.h"
#include "TondraClipboard.h"
#include "TondraCommands.h"

#include "AE/AEDataModel.h"
#include "CarbonCore/Files.h"
#include "Cocoa/NSUserDefaults.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

using Records = std::vector<std::string>; // alias records in hexadecimal

// Decodes the path's bytes with Qt's file-name encoding, so that a path built with std::filesystem
// compares equal with the one the controller answers.
NSString Path(const fs::path& path) {
    return QFile::decodeName(path.c_str());
}

std::string hex(const QByteArray& bytes) {
    return bytes.toHex().toStdString();
}

// Works in a cycle: store() fills the clipboard, logCut() runs the handler and entries() reads a
// file back. What becomes of a record shows only at the next logCut(), so a test that wants an
// entry to be lost removes the item between two calls.
class CutLogTest : public testing::Test {
  protected:
    fs::path cache() const { return user.home() / "Library/Caches/Tondra"; }
    fs::path logFile(const QString& name) const { return cache() / name.toStdString(); }

    // Makes the item on first use and again whenever it is gone, so asking for a removed name
    // brings the file back. In fs::remove(item("lost")) the file is therefore deleted last, and a
    // later cut of "lost" starts with a new file.
    fs::path item(const std::string& name) const {
        fs::path path = user.files() / name;
        if (!fs::exists(path))
            std::ofstream(path) << name;
        return path;
    }

    // Puts the items on the private clipboard as the plug-in does for the command.
    void store(const std::vector<std::string>& names, SInt32 command) const {
        // A failing ASSERT in this helper returns from the helper only; the calling test goes on.
        AEDescList context;
        AEInitializeDesc(&context);
        ASSERT_EQ(AECreateList(nullptr, 0, false, &context), noErr);
        for (const std::string& name : names) {
            FSRef ref;
            std::string path = item(name).string();
            ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr),
                      noErr);
            // Index 0 appends to the list, so the items keep the order of names. Tests that pick
            // record[1] or first[2] rely on this.
            ASSERT_EQ(AEPutPtr(&context, 0, typeFSRef, &ref, sizeof ref), noErr);
        }
        Context_StoreInPasteboard(&context, command);
        AEDisposeDesc(&context);
    }

    static Records clipboard() {
        Records records;
        for (const std::vector<UInt8>& item : Pasteboard_GetFiles(false))
            records.push_back(hex(
                QByteArray(reinterpret_cast<const char*>(item.data()), qsizetype(item.size()))));
        return records;
    }

    // The file's entries as another reader sees them; nothing when it is absent or no array
    // of data.
    std::optional<Records> entries(const QString& name) const {
        // An absent file gives nullopt but an empty array gives an empty Records, so a comparison
        // tells the two apart.
        if (!fs::exists(logFile(name)))
            return std::nullopt;
        std::optional<QJsonValue> root = ReadPlistWithPython(logFile(name));
        if (!root || !root->isArray())
            return std::nullopt;
        Records records;
        for (const QJsonValue& entry : root->toArray()) {
            // An entry that is a plain string becomes an empty object here and has no "data", so
            // one wrong entry rejects the whole file instead of being skipped.
            if (!entry.toObject().contains("data"))
                return std::nullopt;
            records.push_back(entry["data"].toString().toStdString());
        }
        return records;
    }

    void logCut(NSInteger behavior) const {
        // The setting is written right before the handler runs and stays until the next call, so
        // each call has to pass the behavior it wants.
        NSUserDefaults::standardUserDefaults()->setInteger(behavior, "CutBehavior");
        controller->tondraLogCut(nullptr);
    }

    // Cuts the items and records them; answers the record.
    Records cutAndLog(const std::vector<std::string>& names, NSInteger behavior) const {
        // The clipboard must be filled first: the handler records what it finds there, and in the
        // same call settles the record left by the cut before.
        store(names, kTondraCmdCut);
        logCut(behavior);
        // The placeholder is not hexadecimal, so it equals no real record and an absent or
        // unreadable file shows up in the caller's comparison.
        return entries(CutLog::kCutFilesName).value_or(Records{"<no record>"});
    }

    // Declared before controller, so it is constructed first and destroyed last, and the
    // controller lives wholly within the scratch user's lifetime.
    ScratchUser user;
    std::shared_ptr<TondraController> controller = std::make_shared<TondraController>();
};

TEST_F(CutLogTest, TheCacheIsTondraInTheUsersCachesAndIsNotMadeByAskingForIt) {
    EXPECT_EQ(controller->cutFilesCacheLocation(), Path(cache()));
    // Looks at the parent of the cache, so making even a part of the path would be noticed.
    EXPECT_FALSE(fs::exists(user.home() / "Library/Caches"));
}

TEST_F(CutLogTest, RecordsTheCutItemsInClipboardOrderAndLeavesTheClipboardAlone) {
    // The names are in neither rising nor falling order, so a log that sorted them would differ
    // from the clipboard.
    store({"c", "a", "b"}, kTondraCmdCut);
    Records onClipboard = clipboard();
    ASSERT_EQ(onClipboard.size(), 3u);

    logCut(1);

    EXPECT_EQ(entries(CutLog::kCutFilesName), onClipboard);
    EXPECT_EQ(clipboard(), onClipboard);
    EXPECT_TRUE(Pasteboard_ContentsWereCut());
    std::ifstream in(logFile(CutLog::kCutFilesName));
    std::string firstLine;
    std::getline(in, firstLine);
    EXPECT_EQ(firstLine, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    EXPECT_FALSE(fs::exists(logFile(CutLog::kShowFilesName)));
    EXPECT_FALSE(fs::exists(logFile(CutLog::kTrashFilesName)));
}

TEST_F(CutLogTest, TheLogIsForTheUserAloneAndFilesOpenToOthersAreClosedWhenWritten) {
    // Masks the mode to the read, write and execute bits, so that set-id and sticky bits do not
    // disturb the comparison.
    auto permissions = [](const fs::path& path) {
        return fs::status(path).permissions() & fs::perms::all;
    };
    const fs::perms folder = fs::perms::owner_all;
    const fs::perms file = fs::perms::owner_read | fs::perms::owner_write;
    const fs::perms openToAll = file | fs::perms::group_read | fs::perms::others_read;
    ASSERT_FALSE(fs::exists(user.home() / "Library/Caches"));

    cutAndLog({"lost"}, 1);
    EXPECT_EQ(permissions(user.home() / "Library/Caches"), folder);
    EXPECT_EQ(permissions(cache()), folder);
    EXPECT_EQ(permissions(logFile(CutLog::kCutFilesName)), file);

    fs::remove(item("lost"));
    cutAndLog({"next"}, 1);
    EXPECT_EQ(permissions(logFile(CutLog::kShowFilesName)), file);

    // Files left readable by all, as an earlier version wrote them, are closed when written.
    fs::permissions(logFile(CutLog::kCutFilesName), openToAll);
    fs::permissions(logFile(CutLog::kShowFilesName), openToAll);
    // With "next" gone, the coming cut has to extend the list as well as replace the record, so
    // both opened files are written again. The count of 2, for "lost" and "next", shows that the
    // list really was.
    fs::remove(item("next"));
    cutAndLog({"third"}, 1);
    EXPECT_EQ(entries(CutLog::kShowFilesName).value_or(Records{}).size(), 2u);
    EXPECT_EQ(permissions(logFile(CutLog::kCutFilesName)), file);
    EXPECT_EQ(permissions(logFile(CutLog::kShowFilesName)), file);
}

TEST_F(CutLogTest, BehaviourZeroChangesNothingOnDisk) {
    Records record = cutAndLog({"a", "b"}, 1);
    // The lost "a" gives the handler something to sort out: with behavior 1 its entry would move
    // to a list and "c" would become the record.
    fs::remove(item("a"));
    store({"c"}, kTondraCmdCut);

    logCut(0);

    EXPECT_EQ(entries(CutLog::kCutFilesName), record);
    EXPECT_FALSE(fs::exists(logFile(CutLog::kShowFilesName)));
}

// Of the three recorded items only "lost" fails to resolve, so record[1] is the one entry expected
// in the list. With 3 and -1 it lands in neither list, yet the new cut is still recorded.
TEST_F(CutLogTest, LostEntriesGoToTheListOfTheBehaviour) {
    struct Case {
        NSInteger behavior;
        std::optional<QString> list;
    } cases[] = {{1, CutLog::kShowFilesName},
                 {2, CutLog::kTrashFilesName},
                 {3, std::nullopt},
                 {-1, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behavior);
        // Otherwise the record and list of the previous case would still be there and be counted
        // in this one.
        fs::remove_all(cache());
        Records record = cutAndLog({"kept", "lost", "moved"}, c.behavior);
        ASSERT_EQ(record.size(), 3u);
        fs::remove(item("lost"));
        fs::rename(item("moved"), user.files() / "moved elsewhere"); // still found

        Records next = cutAndLog({"next"}, c.behavior);

        EXPECT_EQ(next, clipboard());
        for (const QString& name : {CutLog::kShowFilesName, CutLog::kTrashFilesName}) {
            // An empty optional equals no name, so for 3 and -1 both files must be absent.
            if (c.list == name)
                EXPECT_EQ(entries(name), Records{record[1]}) << name.toStdString();
            else
                EXPECT_FALSE(fs::exists(logFile(name))) << name.toStdString();
        }
    }
}

TEST_F(CutLogTest, CopiedContentsEndThePreviousRecordWithoutStartingOne) {
    Records record = cutAndLog({"a", "b"}, 1);
    fs::remove(item("b"));
    store({"c"}, kTondraCmdCopy);

    logCut(1);

    EXPECT_FALSE(fs::exists(logFile(CutLog::kCutFilesName)));
    EXPECT_EQ(entries(CutLog::kShowFilesName), Records{record[1]});
}

TEST_F(CutLogTest, ARecordWhoseItemsAllResolveIsDeletedAndTouchesNoList) {
    cutAndLog({"a", "b"}, 2);
    store({"c"}, kTondraCmdCopy);

    logCut(2);

    // Lists the folder instead of testing single names, so a leftover under another name would
    // show too.
    EXPECT_EQ(QDir(Path(cache())).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{});
}

TEST_F(CutLogTest, LostEntriesOfLaterCutsComeFirstAndNothingIsMerged) {
    Records first = cutAndLog({"a1", "a2", "a3"}, 1);
    fs::remove(item("a1"));
    fs::remove(item("a3"));
    // This cut finds a1 and a3 lost and a2 still there, so the list becomes a1, a3. The cut of
    // "c1" then finds b1 lost and puts it in front: b1, a1, a3.
    Records second = cutAndLog({"b1"}, 1);
    fs::remove(item("b1"));
    cutAndLog({"c1"}, 1);

    EXPECT_EQ(entries(CutLog::kShowFilesName), (Records{second[0], first[0], first[2]}));
}

TEST_F(CutLogTest, ADamagedLogFileIsMovedAsideWithALogLineAndLosesNothing) {
    struct Case {
        const char* name;
        QString file;
        QByteArray contents;
    } cases[] = {
        {"record not a property list", CutLog::kCutFilesName, "\x01\x02 not a plist"},
        {"record of strings", CutLog::kCutFilesName,
         "<plist version=\"1.0\"><array><string>a</string></array></plist>"},
        {"list cut short", CutLog::kShowFilesName, "<?xml version=\"1.0\"?><plist><array><da"},
        {"list is a dictionary", CutLog::kShowFilesName, "<plist><dict/></plist>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(cache());
        Records record = cutAndLog({"lost"}, 1);
        fs::remove(item("lost"));
        // In the list cases the file does not exist yet, because the first cut had no earlier
        // record to settle; opening it for writing creates it.
        QFile damaged(Path(logFile(c.file)));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(c.contents);
        damaged.close();

        Records next = cutAndLog({"next"}, 1);

        EXPECT_EQ(next, clipboard());
        // The part after the hyphen is not fixed, hence the pattern. The cache was emptied for
        // this case, so exactly one match is expected.
        QStringList aside = QDir(Path(cache())).entryList({c.file + ".damaged-*"});
        ASSERT_EQ(aside.size(), 1);
        QFile kept(Path(cache()) + "/" + aside[0]);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.contents);
        EXPECT_NE(user.log().find("is not a list of alias records; moved it to"),
                  std::string::npos);
        // A damaged record sorts nothing out; beside a damaged list the lost entry is kept.
        if (c.file == CutLog::kShowFilesName)
            EXPECT_EQ(entries(CutLog::kShowFilesName), record);
        else
            EXPECT_FALSE(fs::exists(logFile(CutLog::kShowFilesName)));
        fs::remove(item("next"));
    }
}

TEST_F(CutLogTest, ACacheThatCannotBeMadeIsLoggedAndRecordsNothing) {
    fs::create_directories(user.home() / "Library");
    // A plain file in the way stops the folder from being made even for root, which taking away
    // permissions would not.
    std::ofstream(user.home() / "Library/Caches") << "a file where the folder belongs";
    store({"a"}, kTondraCmdCut);
    Records onClipboard = clipboard();

    logCut(1);

    EXPECT_NE(user.log().find("Unable to create cache at " + cache().string()), std::string::npos);
    EXPECT_EQ(clipboard(), onClipboard);
}

TEST_F(CutLogTest, ARecordWhoseLostEntriesCannotBeWrittenStays) {
    Records record = cutAndLog({"lost"}, 2);
    fs::remove(item("lost"));
    // Done before the limit is set, so that filling the clipboard is not hampered by it.
    store({"next"}, kTondraCmdCut);

    // No file may grow past a few bytes now: the list cannot be written, even by root.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit tiny = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again without privileges. With SIGXFSZ ignored, a write beyond 64 bytes fails with
    // an error instead of ending the process.
    tiny.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &tiny);
    logCut(2);
    // Restored before the checks, so that reading back and reporting run without the limit.
    setrlimit(RLIMIT_FSIZE, &saved);

    // The record still names "lost" and not "next": replacing it while the list could not be
    // written would have dropped the only trace of the lost item.
    EXPECT_EQ(entries(CutLog::kCutFilesName), record);
    EXPECT_FALSE(fs::exists(logFile(CutLog::kTrashFilesName)));
}

} // namespace
