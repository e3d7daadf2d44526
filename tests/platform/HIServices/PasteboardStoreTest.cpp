/*
 * Tests the file-backed pasteboard store from both sides: through the Pasteboard calls, and by
 * planting files in the store folder or inspecting what is there. Several tests fork, since the
 * contents, ownership and locking under test are shared between processes. A clear and the puts
 * after it stay pending, and other references see them once the writer synchronizes or releases
 * its reference. Many checks therefore read back through a freshly opened reference, which shows
 * what was published and not what the writer still holds. The byte-building helpers in the middle
 * make well-formed and malformed files for the damage tests.
 */
#include "CarbonCore/MacErrors.h"
#include "PasteboardFormat.h"
#include "PasteboardTestSupport.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using PasteboardFormat::Header;
using Bytes = std::vector<UInt8>;

// The IDs are 1 and 3 so that an item's ID differs from its position, and both items carry the
// same flavor type so that flavors must be kept apart by item.
const std::vector<ItemContents> kTwoItems = {
    {1, {{"com.example.alias", 0, {1, 2, 3}}}},
    {3, {{"com.example.alias", 0, {4, 5}}, {"public.utf8-plain-text", 0, {'a'}}}},
};

// Runs body in a child process and gives its exit status.
template <typename Body> int inChild(Body body) {
    // The child leaves through _exit, so it runs neither exit handlers nor the rest of the test
    // program. A child ended by a signal gives -1, which the kill test relies on; body should
    // therefore return small non-negative numbers.
    pid_t child = fork();
    if (child == 0)
        _exit(body());
    // Starting from -1 means that a waitpid that fills nothing in does not look like a clean exit
    // with status 0.
    int status = -1;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(PasteboardTest, ItemsWrittenByOneProcessAreReadByAnotherAfterItQuits) {
    int written = inChild([] {
        PasteboardRef pasteboard = nullptr;
        // Failures in the child are told apart by exit status: 1 for creating, 2 for clearing or
        // putting.
        if (PasteboardCreate(CFSTR("shared"), &pasteboard) != noErr)
            return 1;
        OSStatus status = PasteboardClear(pasteboard);
        for (const ItemContents& item : kTwoItems) {
            for (const FlavorContents& flavor : item.flavors) {
                // After the first failure the remaining puts are skipped, so the status that is
                // returned is the one that went wrong.
                if (status == noErr)
                    status = Put(pasteboard, item.id, flavor.type, flavor.data);
            }
        }
        // The release publishes the pending items. Without it the child would exit through _exit
        // with its changes still pending, and the parent would not find them.
        CFRelease(pasteboard);
        return status == noErr ? 0 : 2;
    });
    ASSERT_EQ(written, 0);
    EXPECT_EQ(ReadAll(OpenPasteboard("shared").get()), kTwoItems);
}

TEST_F(PasteboardTest, AClearInAnotherProcessTakesOwnershipAway) {
    CFRef<PasteboardRef> pasteboard = OpenPasteboard("taken");
    ASSERT_EQ(PasteboardClear(pasteboard.get()), noErr);
    // The child clears through a reference of its own, so the parent learns of the lost ownership
    // only from the store, at its next put.
    ASSERT_EQ(inChild([] {
                  PasteboardRef other = nullptr;
                  PasteboardCreate(CFSTR("taken"), &other);
                  OSStatus status = PasteboardClear(other);
                  CFRelease(other);
                  return status == noErr ? 0 : 1;
              }),
              0);
    EXPECT_EQ(Put(pasteboard.get(), 1, "public.data", {1}), notPasteboardOwnerErr);
}

TEST_F(PasteboardTest, PutsFromTwoProcessesAtOnceAreAllKept) {
    CFRef<PasteboardRef> pasteboard = OpenPasteboard("concurrent");
    ASSERT_EQ(PasteboardClear(pasteboard.get()), noErr);
    constexpr std::uintptr_t kPerProcess = 200;
    // The fork comes after the clear, so both processes put through the same reference and into
    // the same pending contents.
    pid_t child = fork();
    // The parent puts items 1 to 200 and the child 201 to 400, so no ID is used twice.
    std::uintptr_t first = child == 0 ? kPerProcess + 1 : 1;
    bool allPut = true;
    // The &= does not short-circuit: every put is tried even after one fails. The data is the low
    // byte of the ID, so item 257 holds the byte 1.
    for (std::uintptr_t id = first; id < first + kPerProcess; ++id)
        allPut &= Put(pasteboard.get(), id, "public.data", {static_cast<UInt8>(id)}) == noErr;
    // The child must leave here, or it would run the assertions below and the rest of the tests as
    // a second test process.
    if (child == 0)
        _exit(allPut ? 0 : 1);
    int status = -1;
    // Waiting before reading makes sure that the child's puts are finished when the items are
    // counted.
    waitpid(child, &status, 0);
    ASSERT_TRUE(allPut);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<ItemContents> items = ReadAll(pasteboard.get());
    ASSERT_EQ(items.size(), 2 * kPerProcess);
    // One slot more than there are items, so that an ID indexes it directly; slot 0 stays unused.
    std::vector<bool> seen(2 * kPerProcess + 1);
    for (const ItemContents& item : items) {
        ASSERT_EQ(item.flavors.size(), 1u);
        EXPECT_EQ(item.flavors[0].data, Bytes{static_cast<UInt8>(item.id)});
        seen[item.id] = true;
    }
    // With 400 items read, 400 distinct IDs mean that none was lost and none was stored twice.
    EXPECT_EQ(std::count(seen.begin() + 1, seen.end(), true), 2 * kPerProcess);
}

TEST_F(PasteboardTest, NamesAreStoredInsideTheFolderAndNeverCollide) {
    // Names that would leave the folder, hide the file or need escaping. The pair "a/b" and
    // "a%2Fb" would share one file if a slash became %2F while the percent sign was left as it is.
    const std::vector<std::string> names = {
        "../escape", "a/b",         "a%2Fb",      "..",
        ".hidden",   "caf\xC3\xA9", "with space", "com.zindor.TondraCM"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        CFRef<PasteboardRef> pasteboard = OpenPasteboard(names[i]);
        Fill(pasteboard.get(), {{i + 1, {{"public.data", 0, {static_cast<UInt8>(i)}}}}});
    }
    // Reading starts only after every name has been written, so a collision would show as an
    // earlier pasteboard holding a later one's item.
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::vector<ItemContents> items = ReadAll(OpenPasteboard(names[i]).get());
        ASSERT_EQ(items.size(), 1u) << names[i];
        EXPECT_EQ(items[0].id, i + 1) << names[i];
    }
    std::size_t files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(storeFolder())) {
        EXPECT_TRUE(entry.is_regular_file());
        // Finding "pb-" with rfind from position 0 is a prefix test. The prefix also keeps ".."
        // and ".hidden" from being special file names.
        EXPECT_EQ(entry.path().filename().string().rfind("pb-", 0), 0u);
        ++files;
    }
    EXPECT_EQ(files, names.size());
    // The store folder is the only entry in the scratch root, so "../escape" made nothing beside
    // it.
    EXPECT_EQ(std::distance(fs::directory_iterator(mScratch.root()), {}), 1);
    EXPECT_TRUE(fs::exists(storeFile("com.zindor.TondraCM")));
}

TEST_F(PasteboardTest, EmptyAndOverlongNamesAreRefused) {
    PasteboardRef pasteboard = nullptr;
    EXPECT_EQ(PasteboardCreate(CFSTR(""), &pasteboard), paramErr);
    // The limit is on the stored file name, not on the name as given: 200 slashes are refused
    // though 252 letters pass, because a slash takes more than one character when stored.
    CFRef<CFStringRef> overlong(CFStringCreateWithStdString(std::string(200, '/')));
    EXPECT_EQ(PasteboardCreate(overlong.get(), &pasteboard), paramErr);
    // With the three characters of "pb-", 252 letters make 255, the longest file name that common
    // Linux file systems take.
    CFRef<CFStringRef> longest(CFStringCreateWithStdString(std::string(252, 'x')));
    ASSERT_EQ(PasteboardCreate(longest.get(), &pasteboard), noErr);
    CFRelease(pasteboard);
}

TEST_F(PasteboardTest, AFolderOthersCanReachIsRefusedWithAMessage) {
    // Each case puts something different at the store folder's path, and the message is the reason
    // expected on standard error.
    struct Case {
        const char* what;
        std::function<bool()> make; // false when the machine cannot make it
        const char* message;
    } cases[] = {
        {"open to others",
         [&] { return fs::create_directory(storeFolder()) && !chmod(storeFolder().c_str(), 0755); },
         "is open to other users (mode 755)"},
        {"another user's, made before ours (only the superuser can make one)",
         [&] {
             // The mode is already private here, so only the owner can be the reason for refusal.
             // Without the right to change owners, chown fails and the case is skipped.
             return fs::create_directory(storeFolder()) && !chmod(storeFolder().c_str(), 0700) &&
                    !chown(storeFolder().c_str(), 4242, 4242);
         },
         "belongs to another user (uid 4242)"},
        {"a link to a private folder",
         [&] {
             // The link's target is a private folder of this user, so the refusal can only be due
             // to the link itself.
             fs::create_directory(mScratch.path("elsewhere"));
             chmod(mScratch.path("elsewhere").c_str(), 0700);
             fs::create_directory_symlink(mScratch.path("elsewhere"), storeFolder());
             return true;
         },
         "is a symbolic link or not a folder"},
        {"a file", [&] { return !mScratch.makeFile("tondra-pasteboards").empty(); },
         "is a symbolic link or not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears away what the previous case made, as each make needs the path free. For a link
        // this removes the link and not its target.
        fs::remove_all(storeFolder());
        if (!c.make()) {
            std::cout << "skipped: " << c.what << "\n";
            continue;
        }
        PasteboardRef pasteboard = nullptr;
        testing::internal::CaptureStderr();
        EXPECT_EQ(PasteboardCreate(CFSTR("refused"), &pasteboard), permErr);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("the pasteboard folder " + storeFolder() + " " + c.message),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("set XDG_RUNTIME_DIR to a folder of your own"), std::string::npos);
    }
    // The last case leaves a plain file at the path where a folder belongs, so it is removed as
    // well.
    fs::remove_all(storeFolder());
}

TEST_F(PasteboardTest, TheFolderIsMadePrivate) {
    // Opening alone is enough to create the folder; nothing is put.
    OpenPasteboard("private");
    struct stat info;
    ASSERT_EQ(stat(storeFolder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(PasteboardTest, WithoutARuntimeFolderTheStoreIsAPrivateTemporaryFolder) {
    // The value is set but relative, so it has to be treated as though there were no runtime
    // folder.
    setenv("XDG_RUNTIME_DIR", "relative/is/ignored", 1);
    // The fallback folder lies outside the scratch folder and is shared by all runs of this user,
    // so the process ID keeps simultaneous runs apart.
    std::string name = "fallback-" + std::to_string(getpid());
    CFRef<PasteboardRef> pasteboard = OpenPasteboard(name);
    Fill(pasteboard.get(), kTwoItems);
    std::string folder = "/tmp/tondra-pasteboards-" + std::to_string(geteuid());
    struct stat info;
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0077, 0u);
    // Both a check and the cleanup: remove gives false when no such file exists, which would mean
    // that the store was kept elsewhere.
    EXPECT_TRUE(fs::remove(folder + "/pb-" + name));
}

// A pasteboard file with the given records after a header that counts them.
Bytes storeBytes(const Bytes& records, UInt64 countedLength) {
    // The counted length is passed separately from the records so that a header can claim more
    // than the file holds.
    auto header = PasteboardFormat::encodeHeader(Header{42, 1, 7, countedLength});
    Bytes bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), records.begin(), records.end());
    return bytes;
}

Bytes storeBytes(const Bytes& records) {
    return storeBytes(records, records.size());
}

Bytes recordBytes(UInt64 item, const std::string& type, const Bytes& data) {
    // The encoder's result is dereferenced unchecked, so this is only for records it accepts;
    // rawRecord makes the others.
    PasteboardFormat::Record record{item, 0, type, data};
    return *PasteboardFormat::encodeRecord(record);
}

// A record written field by field, for records the encoder refuses to make.
Bytes rawRecord(UInt64 item, UInt32 typeLength, UInt32 dataLength, const Bytes& rest) {
    Bytes bytes;
    // Writes the lowest byte first: put(5000, 4) appends 0x88, 0x13, 0, 0.
    auto put = [&](UInt64 value, int width) {
        for (int i = 0; i < width; ++i)
            bytes.push_back(static_cast<UInt8>(value >> (8 * i)));
    };
    // The fixed part is 20 bytes, with the type length at offset 12 and the data length at offset
    // 16. Neither length is compared with rest, so they can disagree with what follows.
    put(item, 8);
    put(0, 4);
    put(typeLength, 4);
    put(dataLength, 4);
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(PasteboardTest, ADamagedStoreAnswersBadPasteboardSyncErrUntilCleared) {
    // A valid record, so that each file built from it is wrong only in the way its case names.
    const Bytes good = recordBytes(1, "public.data", {9});
    Bytes badMagic = storeBytes(good);
    badMagic[0] = 'X';
    Bytes badVersion = storeBytes(good);
    badVersion[4] = 2;
    // Some cases aim at one particular check. A data length of 0xFFFFFFFF added to the 21 bytes
    // before the data wraps to 20 in 32-bit arithmetic, which would seem to fit. The bytes C0 80
    // are an overlong form that UTF-8 forbids.
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"short header", Bytes(10, 0)},
        {"foreign magic", badMagic},
        {"newer version", badVersion},
        {"zero store ID",
         [] {
             // The ID is 1, so clearing its lowest byte makes all of it zero, while the rest of
             // the header stays valid and counts no records.
             auto header = PasteboardFormat::encodeHeader(Header{1, 1, 1, 0});
             header[8] = 0;
             return Bytes(header.begin(), header.end());
         }()},
        {"counts more than the file holds", storeBytes(good, good.size() + 1)},
        {"record cut short", storeBytes(Bytes(good.begin(), good.end() - 1))},
        {"item zero", storeBytes(rawRecord(0, 1, 0, {'t'}))},
        {"empty type", storeBytes(rawRecord(1, 0, 0, {}))},
        {"type longer than allowed", storeBytes(rawRecord(1, 5000, 0, Bytes(5000, 'a')))},
        {"data past the end", storeBytes(rawRecord(1, 1, 0xFFFFFFFF, {'t', 1, 2}))},
        {"type that is not UTF-8", storeBytes(rawRecord(1, 2, 0, {0xC0, 0x80}))},
        {"same flavor twice", storeBytes(concat(good, good))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "damaged";
        makeStoreFolder();
        WriteBytes(storeFile(name), c.bytes);
        CFRef<PasteboardRef> pasteboard = OpenPasteboard(name);
        ItemCount count = 99;
        testing::internal::CaptureStderr();
        EXPECT_EQ(PasteboardGetItemCount(pasteboard.get(), &count), badPasteboardSyncErr);
        PasteboardItemID item = nullptr;
        EXPECT_EQ(PasteboardGetItemIdentifier(pasteboard.get(), 1, &item), badPasteboardSyncErr);
        // Said once for the reference, with the file's place.
        std::string said = testing::internal::GetCapturedStderr();
        std::string line = "the pasteboard damaged cannot be read from " + storeFile(name) + ": ";
        EXPECT_NE(said.find(line), std::string::npos) << said;
        // The first and last match are the same, so the two failed calls above gave one message
        // between them.
        EXPECT_EQ(said.find(line), said.rfind(line)) << said;
        EXPECT_EQ(PasteboardSynchronize(pasteboard.get()) & kPasteboardClientIsOwner, 0u);
        // Without a clear, a put must not add to contents that could not be read.
        EXPECT_NE(Put(pasteboard.get(), 1, "public.data", {1}), noErr);
        // The file is left for a person to look at until someone clears the pasteboard.
        EXPECT_EQ(ReadBytes(storeFile(name)), c.bytes);

        // The same reference recovers once the pasteboard is cleared and filled; it need not be
        // opened again.
        Fill(pasteboard.get(), kTwoItems);
        EXPECT_EQ(ReadAll(pasteboard.get()), kTwoItems);
    }
}

TEST_F(PasteboardTest, AStoreLargerThanTheLimitIsRefusedWithoutReadingIt) {
    struct Case {
        const char* what;
        // The two sizes vary independently. In the first case the header counts nothing and only
        // the file's size is too large; in the second the file is exactly the 40-byte header plus
        // the counted records, so nothing but the limit is broken.
        UInt64 counted;
        UInt64 fileSize;
    } cases[] = {
        {"one byte past the limit", 0, PasteboardFormat::kMaxStoreSize + 1},
        {"a header counting 2 GiB of records", 2ull << 30, (2ull << 30) + 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "large";
        makeStoreFolder();
        auto header = PasteboardFormat::encodeHeader(Header{42, 1, 7, c.counted});
        WriteBytes(storeFile(name), Bytes(header.begin(), header.end()));
        // Holes, not bytes: the file takes no room on the disk.
        ASSERT_EQ(truncate(storeFile(name).c_str(), static_cast<off_t>(c.fileSize)), 0);

        CFRef<PasteboardRef> pasteboard = OpenPasteboard(name);
        ItemCount count = 99;
        testing::internal::CaptureStderr();
        EXPECT_EQ(PasteboardGetItemCount(pasteboard.get(), &count), badPasteboardSyncErr);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("larger than the 64 MiB a pasteboard may hold"), std::string::npos)
            << said;

        Fill(pasteboard.get(), kTwoItems);
        EXPECT_EQ(ReadAll(OpenPasteboard(name).get()), kTwoItems);
    }
}

TEST_F(PasteboardTest, APutThatWouldPassTheLimitFailsAndKeepsWhatWasPut) {
    CFRef<PasteboardRef> pasteboard = OpenPasteboard("full");
    ASSERT_EQ(PasteboardClear(pasteboard.get()), noErr);
    // 40 MiB fits under the limit of 64 MiB, but another 30 MiB would make 70.
    const Bytes large(40 << 20, 1);
    ASSERT_EQ(Put(pasteboard.get(), 1, "public.data", large), noErr);
    EXPECT_EQ(Put(pasteboard.get(), 2, "public.data", Bytes(30 << 20, 2)), memFullErr);
    // A small put still succeeds after the refused one, so the failure neither ends ownership nor
    // spoils the pending contents.
    ASSERT_EQ(Put(pasteboard.get(), 3, "public.data", {3}), noErr);
    PasteboardSynchronize(pasteboard.get());
    std::vector<ItemContents> items = ReadAll(OpenPasteboard("full").get());
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].flavors[0].data, large);
    EXPECT_EQ(items[1].id, 3u);
}

// A writer of many items that dies at any point, before its clear (-1) or after so many puts,
// leaves the contents that were there before it: never a part of its own.
TEST_F(PasteboardTest, AWriterKilledMidWayLeavesThePreviousContents) {
    const std::string name = "killed";
    Fill(OpenPasteboard(name).get(), kTwoItems);
    constexpr int kItems = 2000;
    // With 473, items 1 to 473 are put and the process dies on reaching 474. With kItems the kill
    // in the loop is never reached, and the one after it ends the process.
    for (int diesAfter : {-1, 0, 1, 473, 1975, kItems - 1, kItems}) {
        SCOPED_TRACE(diesAfter);
        int status = inChild([&] {
            PasteboardRef pasteboard = nullptr;
            // CFSTR takes only a literal, so this name has to be kept the same as the variable
            // used by the parent.
            if (PasteboardCreate(CFSTR("killed"), &pasteboard) != noErr ||
                PasteboardClear(pasteboard) != noErr)
                return 1;
            for (int item = 1; item <= kItems; ++item) {
                if (item > diesAfter)
                    kill(getpid(), SIGKILL);
                if (Put(pasteboard, static_cast<std::uintptr_t>(item), "com.example.alias",
                        Bytes(100, static_cast<UInt8>(item))) != noErr)
                    return 2;
            }
            // Every item has been put, but the reference was neither released nor synchronized, so
            // even a complete set must stay unseen.
            kill(getpid(), SIGKILL);
            return 3;
        });
        // inChild gives -1 for death by signal; 1 or 2 means that a call failed before the kill.
        EXPECT_EQ(status, -1) << "the writer should have been killed";
        EXPECT_EQ(ReadAll(OpenPasteboard(name).get()), kTwoItems);
    }
    // A writer that lives to release its reference is seen whole.
    EXPECT_EQ(inChild([&] {
                  PasteboardRef pasteboard = nullptr;
                  if (PasteboardCreate(CFSTR("killed"), &pasteboard) != noErr ||
                      PasteboardClear(pasteboard) != noErr)
                      return 1;
                  for (int item = 1; item <= kItems; ++item) {
                      if (Put(pasteboard, static_cast<std::uintptr_t>(item), "com.example.alias",
                              Bytes(100, static_cast<UInt8>(item))) != noErr)
                          return 2;
                  }
                  // The only difference from the last killed writer: this release publishes all
                  // the items at once.
                  CFRelease(pasteboard);
                  return 0;
              }),
              0);
    EXPECT_EQ(ReadAll(OpenPasteboard(name).get()).size(), static_cast<std::size_t>(kItems));
}

TEST_F(PasteboardTest, WhatIsNotAPlainFileOfTheUserIsNotRead) {
    makeStoreFolder();
    fs::create_directory(storeFile("folder"));
    // Opening a FIFO for reading normally blocks until a writer comes, so a store that simply
    // opened it would hang here.
    ASSERT_EQ(mkfifo(storeFile("fifo").c_str(), 0600), 0);
    mScratch.makeFile("target", "");
    fs::create_symlink(mScratch.path("target"), storeFile("link"));
    for (const char* name : {"folder", "fifo", "link"}) {
        CFRef<PasteboardRef> pasteboard = OpenPasteboard(name);
        ItemCount count = 99;
        EXPECT_EQ(PasteboardGetItemCount(pasteboard.get(), &count), badPasteboardSyncErr) << name;
        // Clearing does not help here, unlike with a damaged plain file, which a clear replaces.
        EXPECT_EQ(PasteboardClear(pasteboard.get()), badPasteboardSyncErr) << name;
    }
}

TEST_F(PasteboardTest, BytesAfterTheCountedRecordsAreIgnoredAndOverwritten) {
    // What a writer that stopped half-way through a put leaves behind.
    const std::string name = "torn";
    CFRef<PasteboardRef> pasteboard = OpenPasteboard(name);
    Fill(pasteboard.get(), {kTwoItems[0]});
    Bytes bytes = ReadBytes(storeFile(name));
    // The whole record is 20 + 11 + 100 = 131 bytes, and half of it is 65: the fixed part and the
    // type are complete, but the data is cut off after 34 bytes.
    Bytes torn = recordBytes(9, "public.data", Bytes(100, 7));
    torn.resize(torn.size() / 2);
    // The header is left as it was, so the half record lies past the length it counts.
    WriteBytes(storeFile(name), concat(bytes, torn));

    EXPECT_EQ(ReadAll(pasteboard.get()), std::vector<ItemContents>{kTwoItems[0]});
    // There is no clear in between: the reference still owns the pasteboard from Fill, so these
    // puts add to the first item and must not land behind the torn bytes.
    for (const FlavorContents& flavor : kTwoItems[1].flavors)
        ASSERT_EQ(Put(pasteboard.get(), kTwoItems[1].id, flavor.type, flavor.data), noErr);
    PasteboardSynchronize(pasteboard.get());
    EXPECT_EQ(ReadAll(OpenPasteboard(name).get()), kTwoItems);
}

TEST_F(PasteboardTest, RandomDamageNeverCrashesAReader) {
    const std::string name = "mutated";
    Fill(OpenPasteboard(name).get(), kTwoItems);
    const Bytes original = ReadBytes(storeFile(name));
    // The seed is fixed and the generator's sequence is set by the standard, so a failing round
    // number reproduces the same damage.
    std::mt19937 random(20240611);
    for (int round = 0; round < 600; ++round) {
        Bytes bytes = original;
        int damage = static_cast<int>(random() % 3);
        if (damage == 0) {
            for (int flips = 1 + static_cast<int>(random() % 4); flips > 0; --flips)
                bytes[random() % bytes.size()] = static_cast<UInt8>(random());
        } else if (damage == 1) {
            // Cuts the file to anything from empty to one byte short.
            bytes.resize(random() % bytes.size());
        } else {
            // Lengths are where a parser goes wrong: set one byte of a length field.
            std::size_t fields[] = {32, 33, 36, 40 + 12, 40 + 13, 40 + 16, 40 + 19};
            // Offset 32 is in the header's counted length. After the 40-byte header, 12 and 13
            // fall in the first record's type length and 16 and 19 in its data length; 19 is the
            // top byte, which can make the length larger than 4 billion.
            bytes[fields[random() % std::size(fields)]] = static_cast<UInt8>(random());
        }
        WriteBytes(storeFile(name), bytes);
        CFRef<PasteboardRef> pasteboard = OpenPasteboard(name);
        std::vector<ItemContents> items;
        OSStatus status = ReadAll(pasteboard.get(), items);
        // The items are not compared, because a changed data byte still leaves a valid store. Only
        // a clean read or the one damage error is acceptable.
        ASSERT_TRUE(status == noErr || status == badPasteboardSyncErr)
            << "round " << round << ": " << status;
    }
}

// A reference forked into a child is the child's too: what the child clears and puts with it,
// still unpublished, the parent reads, as the owner of that pending file.
TEST_F(PasteboardTest, AReferenceSharedWithAForkedChildReadsWhatTheChildPut) {
    Fill(OpenPasteboard("shared-reference").get(), kTwoItems);
    CFRef<PasteboardRef> shared = OpenPasteboard("shared-reference");
    // The parent reads the published store first, so the later read shows that it does not stay
    // with what it had already read.
    ASSERT_EQ(ReadAll(shared.get()), kTwoItems);
    // Neither synchronized nor released (_exit), the child's changes stay pending.
    ASSERT_EQ(inChild([&] {
                  return PasteboardClear(shared.get()) == noErr &&
                                 Put(shared.get(), 4, "public.data", {4}) == noErr
                             ? 0
                             : 1;
              }),
              0);
    EXPECT_EQ(ReadAll(shared.get()), (std::vector<ItemContents>{{4, {{"public.data", 0, {4}}}}}));
    // A separate reference still sees the old contents, which shows that the child's changes were
    // read as pending and not as published.
    EXPECT_EQ(ReadAll(OpenPasteboard("shared-reference").get()), kTwoItems);
}

// A reference keeps the store it read open and reads it again only when another file has its
// name: every way the store changes under a reader that has read it is seen at its next call.
TEST_F(PasteboardTest, AReaderSeesEveryChangeToTheStoreItReadBefore) {
    const std::string name = "watched";
    const std::vector<ItemContents> kOtherItems = {{7, {{"public.data", 0, {7, 7, 7}}}}};
    // The same lengths as kTwoItems, other bytes: a store of the same size.
    std::vector<ItemContents> sameSize = kTwoItems;
    // A reader that compared only file sizes would miss this change.
    sameSize[0].flavors[0].data = {9, 9, 9};
    auto fillInChild = [&](const std::vector<ItemContents>& items) {
        ASSERT_EQ(inChild([&] {
                      Fill(OpenPasteboard(name).get(), items);
                      // Assertion failures inside Fill are recorded only in the child's copy of
                      // the test state, so they are passed to the parent as an exit status.
                      return ::testing::Test::HasFailure() ? 1 : 0;
                  }),
                  0);
    };
    // A file put in the store's place by a rename, as a publication puts it.
    auto plant = [&](const Bytes& bytes) {
        WriteBytes(storeFolder() + "/planted", bytes);
        // The rename puts a different file under the name in one step, within the same folder, so
        // the reader's open file is left as it was.
        fs::rename(storeFolder() + "/planted", storeFile(name));
    };
    const Bytes planted = recordBytes(5, "public.data", {5});
    struct Case {
        const char* what;
        // The reader is passed in because one case makes the change through that reference; the
        // others leave it alone.
        std::function<void(PasteboardRef reader)> change;
        OSStatus status;
        std::vector<ItemContents> items;
    } cases[] = {
        {"another process published", [&](PasteboardRef) { fillInChild(kOtherItems); }, noErr,
         kOtherItems},
        {"another process published a store of the same size",
         [&](PasteboardRef) { fillInChild(sameSize); }, noErr, sameSize},
        // No fork since the reader was made: it reads the store without the lock.
        {"another reference of this process published",
         [&](PasteboardRef) { Fill(OpenPasteboard(name).get(), kOtherItems); }, noErr, kOtherItems},
        {"the reader cleared and put",
         [&](PasteboardRef reader) {
             // An assertion that fails here returns from the lambda only; the checks in the loop
             // below still run.
             ASSERT_EQ(PasteboardClear(reader), noErr);
             ASSERT_EQ(Put(reader, 7, "public.data", {7, 7, 7}), noErr);
         },
         noErr, kOtherItems},
        {"another store renamed into its place",
         [&](PasteboardRef) { plant(storeBytes(planted)); },
         noErr,
         {{5, {{"public.data", 0, {5}}}}}},
        {"a damaged store renamed into its place",
         [&](PasteboardRef) { plant(Bytes(10, 0)); },
         badPasteboardSyncErr,
         {}},
        {"the store removed", [&](PasteboardRef) { fs::remove(storeFile(name)); }, noErr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fill(OpenPasteboard(name).get(), kTwoItems);
        CFRef<PasteboardRef> reader = OpenPasteboard(name);
        // This read comes before the change on purpose: the reader must already hold the old store
        // open, or there would be nothing outdated to notice.
        ASSERT_EQ(ReadAll(reader.get()), kTwoItems);
        c.change(reader.get());
        // Captured because the damaged store makes the reader write a message; the text is dropped
        // at the end of the round.
        testing::internal::CaptureStderr();
        std::vector<ItemContents> items;
        EXPECT_EQ(ReadAll(reader.get(), items), c.status);
        EXPECT_EQ(items, c.items);
        // And again once the reader is synchronized, which publishes what it put.
        PasteboardSynchronize(reader.get());
        // Emptied so that the second comparison cannot pass on items left from the first read.
        items.clear();
        EXPECT_EQ(ReadAll(reader.get(), items), c.status);
        EXPECT_EQ(items, c.items);
        testing::internal::GetCapturedStderr();
    }
}

} // namespace
