/*
 * Makes alias records from real items in a scratch folder, or builds them byte by byte, then
 * checks what resolving gives and what the record holds afterwards. newAlias and RecordBuilder
 * supply records, OwnedAlias keeps one in a handle, Resolve runs the resolution, and tagsOf,
 * tagValue and recordedPath read the bytes back. Resolving may rewrite the record in its handle,
 * so the order of Resolve calls on one alias matters, and a test that needs the same record twice
 * makes a second handle from its bytes. Damaged records also go straight to ReadAliasRecord.
 */
#include "CarbonCore/Aliases.h"
#include "AliasRecordReader.h"
#include "CarbonCore/MacErrors.h"
#include "CarbonCore/MacMemory.h"
#include "FileRefTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<UInt8>;

// Owns one handle and disposes of it once. Copying is deleted, which also rules out moving, so a
// function can return one only as a freshly constructed temporary, as newAlias does.
struct OwnedAlias {
    AliasHandle alias = nullptr;
    explicit OwnedAlias(AliasHandle a) : alias(a) {}
    // Copies the bytes into a handle of its own, so two aliases made from one record can be
    // resolved and rewritten independently.
    explicit OwnedAlias(const Bytes& bytes) {
        Handle h = nullptr;
        EXPECT_EQ(PtrToHand(bytes.data(), &h, static_cast<long>(bytes.size())), noErr);
        alias = reinterpret_cast<AliasHandle>(h);
    }
    ~OwnedAlias() { DisposeHandle(reinterpret_cast<Handle>(alias)); }
    OwnedAlias(const OwnedAlias&) = delete;
    OwnedAlias& operator=(const OwnedAlias&) = delete;

    // A snapshot that later rewriting does not touch. Its length is the handle's, not the one
    // written in the record's size field, so a test can compare the two.
    Bytes bytes() const {
        auto h = reinterpret_cast<Handle>(alias);
        return Bytes(*h, *h + GetHandleSize(h));
    }
};

// With fromFile the record also gets the way from that file to the target. The check is an EXPECT
// because an ASSERT returns without a value and cannot stand in a function that gives one.
OwnedAlias newAlias(const std::string& path, const FSRef* fromFile = nullptr) {
    FSRef target = RefOf(path);
    AliasHandle alias = nullptr;
    EXPECT_EQ(FSNewAlias(fromFile, &target, &alias), noErr) << path;
    return OwnedAlias(alias);
}

// The path is empty unless status is noErr, so a test that compares only the path still fails when
// resolution did.
struct Resolved {
    OSErr status;
    std::string path;
    bool wasChanged;
};

// Takes the alias as const, yet the call may rewrite the record: const covers the handle variable,
// not the bytes it leads to.
Resolved Resolve(const OwnedAlias& alias, unsigned long flags = 0,
                 const FSRef* fromFile = nullptr) {
    FSRef target{};
    // Starts out true so that a later EXPECT_FALSE on it proves the call stored an answer.
    Boolean wasChanged = true;
    OSErr status = FSResolveAliasWithMountFlags(fromFile, alias.alias, &target, &wasChanged, flags);
    return {status, status == noErr ? PathOf(target) : std::string(), wasChanged != 0};
}

// Replaces an existing file at the destination, as rename does. A failed ASSERT leaves only this
// helper; the calling test goes on.
void Rename(const std::string& from, const std::string& to) {
    ASSERT_EQ(std::rename(from.c_str(), to.c_str()), 0) << from << " -> " << to;
}

// Reads the high byte first: 0x01 0x2C gives 300. There is no bounds check, so offset + 1 must lie
// inside the bytes.
UInt16 read16(const Bytes& bytes, size_t offset) {
    return static_cast<UInt16>(bytes[offset] << 8 | bytes[offset + 1]);
}

// The tagged values of a record, by tag; the record must be well formed.
std::vector<std::pair<SInt16, Bytes>> tagsOf(const Bytes& record) {
    std::vector<std::pair<SInt16, Bytes>> tags;
    // The fixed part takes the first 150 bytes. From there each tag is two bytes of tag, two bytes
    // of length, then the value.
    size_t offset = 150;
    while (true) {
        // Read as signed, so that the end tag 0xFFFF compares equal to -1.
        auto tag = static_cast<SInt16>(read16(record, offset));
        size_t length = read16(record, offset + 2);
        if (tag == -1)
            return tags;
        tags.emplace_back(tag,
                          Bytes(record.begin() + offset + 4, record.begin() + offset + 4 + length));
        // An odd value is followed by a pad byte that its length does not count: a length of 5
        // moves on by 4 + 5 + 1 = 10.
        offset += 4 + length + (length & 1);
    }
}

// Gives a copy of the first value under the tag, since the list lives only as long as the loop. A
// missing tag and a tag with no bytes both come back empty.
Bytes tagValue(const Bytes& record, SInt16 wanted) {
    for (auto& [tag, value] : tagsOf(record)) {
        if (tag == wanted)
            return value;
    }
    return {};
}

std::string text(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The item's path as the record gives it: its mount point, then its path below that.
std::string recordedPath(const Bytes& record) {
    // A root mount point is dropped because the path below it already starts with a slash: "/" and
    // "/tmp/x" give "/tmp/x", while "/dev/shm" and "/x" give "/dev/shm/x".
    std::string mountPoint = text(tagValue(record, 19));
    return (mountPoint == "/" ? "" : mountPoint) + text(tagValue(record, 18));
}

// Builds records by hand: a fixed part with the given kind, then tags.
class RecordBuilder {
  public:
    // Leaves the fixed part zero but for version 2 and the kind, each a big-endian pair of which
    // only the low byte is set. A kind above 255 would lose its high byte.
    explicit RecordBuilder(UInt16 kind = 0) : mBytes(150, 0) {
        mBytes[7] = 2;
        mBytes[9] = static_cast<UInt8>(kind);
    }
    // Writes a tag whose length agrees with its value; tag16 takes the two apart.
    RecordBuilder& tag(SInt16 tag, const std::string& value) {
        return tag16(tag, static_cast<UInt16>(value.size()), Bytes(value.begin(), value.end()));
    }
    // Writes the length as given, whatever the value's size, so that a test can make a tag that
    // claims 0xFFFF bytes and holds two.
    RecordBuilder& tag16(SInt16 tag, UInt16 length, const Bytes& value) {
        mBytes.push_back(static_cast<UInt8>(static_cast<UInt16>(tag) >> 8));
        mBytes.push_back(static_cast<UInt8>(tag));
        mBytes.push_back(static_cast<UInt8>(length >> 8));
        mBytes.push_back(static_cast<UInt8>(length));
        mBytes.insert(mBytes.end(), value.begin(), value.end());
        // Padding goes by the bytes really added, not by the claimed length, so the next tag
        // starts on an even offset even after a false length.
        if (value.size() & 1)
            mBytes.push_back(0);
        return *this;
    }
    // Works on a copy, so the builder itself never holds the end tag. The size field counts the
    // end tag too: a record without other tags has 150 + 4 = 154 bytes, written as 0x00 0x9A.
    Bytes finish() {
        Bytes bytes = mBytes;
        bytes.insert(bytes.end(), {0xFF, 0xFF, 0, 0});
        bytes[4] = static_cast<UInt8>(bytes.size() >> 8);
        bytes[5] = static_cast<UInt8>(bytes.size());
        return bytes;
    }

  private:
    Bytes mBytes;
};

// The file is named "a:b" on disk and "a/b" in the record's Mac names, because the colon separates
// folders there. The POSIX path in the record keeps the colon.
TEST(Aliases, RecordIsThePublishedVersion2Layout) {
    ScratchFolder scratch;
    MakeFolder(In(scratch, "folder"));
    MakeFile(In(scratch, "folder/a:b"));
    OwnedAlias alias = newAlias(In(scratch, "folder/a:b"));
    Bytes record = alias.bytes();
    ASSERT_GE(record.size(), 150u);
    EXPECT_EQ(read16(record, 4), record.size());
    EXPECT_EQ(GetAliasSize(alias.alias), static_cast<Size>(record.size()));
    EXPECT_EQ(read16(record, 6), 2);
    EXPECT_EQ(read16(record, 8), 0);
    // The name is a length byte at 50 followed by its characters from 51.
    EXPECT_EQ(std::string(record.begin() + 51, record.begin() + 51 + record[50]), "a/b");
    EXPECT_EQ(text(tagValue(record, 0)), "folder");
    Bytes unicodeName = tagValue(record, 14);
    // Two bytes of character count, then three UTF-16 units of two bytes each: 2 + 3 * 2 = 8. The
    // units start at offsets 2, 4 and 6, so the slash is at 4.
    ASSERT_EQ(unicodeName.size(), 8u);
    EXPECT_EQ(read16(unicodeName, 0), 3);
    EXPECT_EQ(read16(unicodeName, 4), '/');
    EXPECT_EQ(recordedPath(record), In(scratch, "folder/a:b"));
    EXPECT_EQ(text(tagValue(record, 2)).back(), 'b');
    // ":folder:a/b" has 11 characters, so finding it 11 before the end means that the HFS path
    // ends with it.
    EXPECT_EQ(text(tagValue(record, 2)).find(":folder:a/b"), text(tagValue(record, 2)).size() - 11);
    // Directory IDs are four bytes each, so a list of them has a size divisible by four.
    EXPECT_EQ(tagValue(record, 1).size() % 4, 0u);
    EXPECT_FALSE(tagValue(record, 0x7400).empty());
    EXPECT_FALSE(tagValue(record, 0x7401).empty());

    OwnedAlias folderAlias = newAlias(In(scratch, "folder"));
    // Kind 1 marks a folder, where the file above had 0.
    EXPECT_EQ(read16(folderAlias.bytes(), 8), 1);
}

// Each step resolves the record that the step before left in the handle, so the search begins at
// the last place found, not at the place where the alias was made.
TEST(Aliases, FindsItemAfterRenameAndMove) {
    ScratchFolder scratch;
    MakeFolder(In(scratch, "one/deep"));
    MakeFolder(In(scratch, "two"));
    MakeFile(In(scratch, "one/deep/item"));
    OwnedAlias alias = newAlias(In(scratch, "one/deep/item"));

    Resolved unchanged = Resolve(alias);
    EXPECT_EQ(unchanged.status, noErr);
    EXPECT_EQ(unchanged.path, In(scratch, "one/deep/item"));
    EXPECT_FALSE(unchanged.wasChanged);

    Rename(In(scratch, "one/deep/item"), In(scratch, "one/deep/renamed"));
    Resolved renamed = Resolve(alias);
    EXPECT_EQ(renamed.status, noErr);
    EXPECT_EQ(renamed.path, In(scratch, "one/deep/renamed"));
    EXPECT_TRUE(renamed.wasChanged);
    // The record in the handle was updated too, not only the reference handed back.
    EXPECT_EQ(recordedPath(alias.bytes()), In(scratch, "one/deep/renamed"));

    Rename(In(scratch, "one/deep/renamed"), In(scratch, "two/moved"));
    // The folder the item was last seen in is gone too: the search starts above it.
    ASSERT_EQ(rmdir(In(scratch, "one/deep").c_str()), 0);
    // The first pass writes the new place into the record, so the second pass, identity first,
    // starts from a record that is already up to date.
    for (unsigned long flags : {0ul, kResolveAliasTryFileIDFirst}) {
        Resolved moved = Resolve(alias, flags);
        EXPECT_EQ(moved.status, noErr);
        EXPECT_EQ(moved.path, In(scratch, "two/moved"));
    }
    EXPECT_FALSE(Resolve(alias).wasChanged);
}

TEST(Aliases, ARecordIsRewrittenOnlyWhenItsItemIsElsewhereOrAnotherObject) {
    ScratchFolder scratch;
    MakeFile(In(scratch, "document"), "original");
    OwnedAlias alias = newAlias(In(scratch, "document"));
    // Kept from before the first resolution, to compare both the whole record and the old identity
    // tag against.
    Bytes made = alias.bytes();

    // Where it says, as what it says: left byte for byte as it was.
    EXPECT_FALSE(Resolve(alias).wasChanged);
    EXPECT_EQ(alias.bytes(), made);

    // Another file took the name: found by its path, it is recorded as the object now there.
    MakeFile(In(scratch, "replacement"), "replacement");
    // The replacement is made while the original still exists, so the two cannot share an inode
    // number.
    Rename(In(scratch, "replacement"), In(scratch, "document"));
    Resolved replaced = Resolve(alias);
    EXPECT_EQ(replaced.path, In(scratch, "document"));
    EXPECT_TRUE(replaced.wasChanged);
    // The path is the same as before; only the identity tag shows that the record now means the
    // other file.
    EXPECT_NE(tagValue(alias.bytes(), 0x7401), tagValue(made, 0x7401));
    EXPECT_EQ(recordedPath(alias.bytes()), In(scratch, "document"));
    EXPECT_FALSE(Resolve(alias).wasChanged);
}

TEST(Aliases, PathFirstUnlessIdentityFirstIsAsked) {
    ScratchFolder scratch;
    MakeFolder(In(scratch, "kept"));
    MakeFile(In(scratch, "document"), "original");
    OwnedAlias byPath = newAlias(In(scratch, "document"));
    // A separate handle is needed: resolving byPath writes the replacement's identity into its
    // record, after which an identity search on that record would no longer lead to the original.
    OwnedAlias byIdentity(byPath.bytes());
    Rename(In(scratch, "document"), In(scratch, "kept/document"));
    // The original lives on under "kept", so the old path and the old identity now lead to two
    // different files.
    MakeFile(In(scratch, "document"), "replacement");

    EXPECT_EQ(Resolve(byPath).path, In(scratch, "document"));
    EXPECT_EQ(Resolve(byIdentity, kResolveAliasTryFileIDFirst).path, In(scratch, "kept/document"));
}

TEST(Aliases, GoneItemGivesFileNotFound) {
    ScratchFolder scratch;
    MakeFile(In(scratch, "file"));
    MakeFolder(In(scratch, "folder"));
    OwnedAlias fileAlias = newAlias(In(scratch, "file"));
    OwnedAlias folderAlias = newAlias(In(scratch, "folder"));
    ASSERT_EQ(unlink(In(scratch, "file").c_str()), 0);
    // Neither the path nor the identity leads anywhere, so both orders of search must end in the
    // same error.
    EXPECT_EQ(Resolve(fileAlias).status, fnfErr);
    EXPECT_EQ(Resolve(fileAlias, kResolveAliasTryFileIDFirst).status, fnfErr);

    // An item of the other kind under the old name is not the folder.
    ASSERT_EQ(rmdir(In(scratch, "folder").c_str()), 0);
    MakeFile(In(scratch, "folder"));
    EXPECT_EQ(Resolve(folderAlias).status, fnfErr);
}

TEST(Aliases, RelativeRecordFollowsItsAliasFile) {
    ScratchFolder scratch;
    MakeFolder(In(scratch, "original/data"));
    MakeFile(In(scratch, "original/alias"));
    MakeFile(In(scratch, "original/data/target"));
    FSRef aliasFile = RefOf(In(scratch, "original/alias"));
    OwnedAlias alias = newAlias(In(scratch, "original/data/target"), &aliasFile);
    // Counts the steps up to the common folder "original": one from the alias file, and on the
    // next line two from the target, through "data".
    EXPECT_EQ(static_cast<SInt16>(read16(alias.bytes(), 130)), 1);
    EXPECT_EQ(static_cast<SInt16>(read16(alias.bytes(), 132)), 2);

    MakeFolder(In(scratch, "copy/data"));
    MakeFile(In(scratch, "copy/alias"));
    MakeFile(In(scratch, "copy/data/target"));
    FSRef copiedAliasFile = RefOf(In(scratch, "copy/alias"));
    // Starts from the record that names the original. Both targets exist, so reaching the copy
    // shows that the way from the alias file goes before the absolute path.
    OwnedAlias copied(alias.bytes());
    EXPECT_EQ(Resolve(copied, 0, &copiedAliasFile).path, In(scratch, "copy/data/target"));
    // Without an alias file there is nothing to start the relative way from, and the absolute path
    // decides.
    EXPECT_EQ(Resolve(alias).path, In(scratch, "original/data/target"));
}

TEST(Aliases, RecordWithoutIdentityResolvesByPath) {
    ScratchFolder scratch;
    MakeFile(In(scratch, "file"));
    // Holds nothing but a path and a mount point: no names in the fixed part and no identity tags.
    Bytes record = RecordBuilder(0).tag(18, In(scratch, "file")).tag(19, "/").finish();
    OwnedAlias alias(record);
    Resolved resolved = Resolve(alias);
    EXPECT_EQ(resolved.status, noErr);
    EXPECT_EQ(resolved.path, In(scratch, "file"));
    // The path was right already, yet the record counts as changed, since it held no identity for
    // the object found there.
    EXPECT_TRUE(resolved.wasChanged);
    ASSERT_EQ(unlink(In(scratch, "file").c_str()), 0);
    // Built from the first bytes again, because the resolution above changed the record in the
    // other handle.
    OwnedAlias stale(record);
    EXPECT_EQ(Resolve(stale).status, fnfErr);
}

TEST(Aliases, DamagedRecordsGiveParamErr) {
    ScratchFolder scratch;
    MakeFile(In(scratch, "file"));
    Bytes valid = RecordBuilder().tag(18, In(scratch, "file")).tag(19, "/").finish();
    // Changes one byte of a fresh copy, so each case has a single fault. Clearing byte 5 gives a
    // size of zero as long as the record is shorter than 256 bytes.
    auto withByte = [&](size_t offset, UInt8 value) {
        Bytes bytes = valid;
        bytes[offset] = value;
        return bytes;
    };
    // Writes the shortened length into the size field as well, so the record agrees with its
    // handle and is refused for what the cut removed.
    auto truncated = [&](size_t size) {
        Bytes bytes(valid.begin(), valid.begin() + size);
        bytes[4] = static_cast<UInt8>(size >> 8);
        bytes[5] = static_cast<UInt8>(size);
        return bytes;
    };
    // Parentheses matter here: sixteen bytes of value 1, where braces would make two bytes, 16 and
    // 1.
    const Bytes fileIdentity = Bytes(16, 1);
    struct Case {
        const char* description;
        Bytes bytes;
    };
    // The built cases start from a record that is otherwise well formed. In the unicode count
    // case, 0x7FFF characters are claimed by a four-byte value with room for one. Strings with a
    // NUL inside are given their length, or they would end at it.
    const Case cases[] = {
        {"empty", {}},
        {"shorter than the fixed part", Bytes(valid.begin(), valid.begin() + 149)},
        {"size field zero", withByte(5, 0)},
        {"size field past the bytes", withByte(4, 0xFF)},
        {"size field inside the fixed part", truncated(149)},
        {"tags cut off before the end tag", truncated(valid.size() - 4)},
        {"tags cut inside a tag header", truncated(152)},
        {"version 3", withByte(7, 3)},
        {"unknown kind", withByte(9, 7)},
        {"volume name longer than its field", withByte(10, 28)},
        {"target name longer than its field", withByte(50, 255)},
        {"tag longer than the record", RecordBuilder().tag16(18, 0xFFFF, {'/', 'x'}).finish()},
        {"unicode count past its tag", RecordBuilder().tag16(14, 4, {0x7F, 0xFF, 0, 'a'}).finish()},
        {"unicode tag of one byte", RecordBuilder().tag16(14, 1, {0}).finish()},
        {"directory IDs not in 4 bytes", RecordBuilder().tag(1, "abcde").finish()},
        {"relative POSIX path", RecordBuilder().tag(18, "tmp/x").tag(19, "/").finish()},
        {"POSIX path with ..", RecordBuilder().tag(18, "/tmp/../etc").tag(19, "/").finish()},
        {"POSIX path with NUL", RecordBuilder().tag(18, std::string("/tmp\0x", 6)).finish()},
        {"mount point not absolute", RecordBuilder().tag(19, "mnt").finish()},
        {"way from alias folder absolute", RecordBuilder().tag(0x7403, "/x").finish()},
        {"way from alias folder climbing late", RecordBuilder().tag(0x7403, "a/../b").finish()},
        {"volume identity of wrong size", RecordBuilder().tag(0x7400, "short").finish()},
        {"file identity without its volume",
         RecordBuilder().tag16(0x7401, 16, fileIdentity).finish()},
        {"file identity of wrong size",
         RecordBuilder().tag(0x7400, std::string(20, 'v')).tag(0x7401, "inode").finish()},
        {"file handle too long", RecordBuilder().tag(0x7402, std::string(60, 'h')).finish()},
        {"file handle without bytes", RecordBuilder().tag(0x7402, "type").finish()},
    };
    for (const Case& c : cases) {
        OwnedAlias alias(c.bytes);
        EXPECT_EQ(Resolve(alias).status, paramErr) << c.description;
    }
    // Ten bytes end before the fixed part does, so no size can be reported from them.
    OwnedAlias tooShort(Bytes(10, 0));
    EXPECT_EQ(GetAliasSize(tooShort.alias), 0);

    FSRef target{};
    EXPECT_EQ(FSResolveAlias(nullptr, nullptr, &target, nullptr), paramErr);
    OwnedAlias alias(valid);
    EXPECT_EQ(FSResolveAlias(nullptr, alias.alias, nullptr, nullptr), paramErr);
    // The same zeroed reference is passed in both FSNewAlias calls. A missing place for the result
    // gives paramErr; only with one present does the bad reference show.
    EXPECT_EQ(FSNewAlias(nullptr, &target, nullptr), paramErr);
    AliasHandle made = nullptr;
    EXPECT_EQ(FSNewAlias(nullptr, &target, &made), errFSBadFSRef);
}

// A fault after well-formed tags leaves nothing of what those tags said.
TEST(Aliases, FailedReadLeavesTheContentsAsTheyWere) {
    const std::string volumeIdentity(20, 'v');
    // One character, "a", behind its two-byte count. The length 4 is needed because the literal
    // begins with a NUL.
    const std::string unicodeName("\0\1\0a", 4);
    const struct {
        const char* description;
        Bytes bytes;
    } cases[] = {
        {"path, then a relative mount point",
         RecordBuilder().tag(18, "/tmp/x").tag(19, "mnt").finish()},
        {"mount point, then a path with ..",
         RecordBuilder().tag(19, "/").tag(18, "/tmp/../etc").finish()},
        {"name, then a cut unicode volume name",
         RecordBuilder().tag(14, unicodeName).tag16(15, 4, {0x7F, 0xFF, 0, 'a'}).finish()},
        {"HFS path, then directory IDs not in 4 bytes",
         RecordBuilder().tag(2, "Disk:tmp:x").tag(1, "abcde").finish()},
        {"volume identity, then a file identity of wrong size",
         RecordBuilder().tag(0x7400, volumeIdentity).tag(0x7401, "inode").finish()},
        {"file identity without its volume",
         RecordBuilder().tag(18, "/tmp/x").tag16(0x7401, 16, Bytes(16, 1)).finish()},
        {"path, then no end tag",
         [] {
             // Leaves the end tag in the bytes but outside the stated size: 150 + 4 + 6 + 4 = 164
             // bytes, of which the field admits 160. The reader has to go by the field.
             Bytes bytes = RecordBuilder().tag(18, "/tmp/x").finish();
             bytes[4] = 0;
             bytes[5] = static_cast<UInt8>(bytes.size() - 4);
             return bytes;
         }()},
    };
    // The fields are set to values of their own, so that contents reset to their defaults on
    // failure would be noticed as well.
    AliasContents before;
    before.targetName = "kept";
    before.pathOnVolume = "/kept";
    before.volumeDevice = 7;
    for (const auto& c : cases) {
        AliasContents contents = before;
        EXPECT_EQ(ReadAliasRecord(c.bytes.data(), c.bytes.size(), contents), paramErr)
            << c.description;
        EXPECT_EQ(contents, before) << c.description;
    }
}

// Damaged copies of a real record: every one is answered with a status; those that still
// resolve name an existing item.
// The item lives on the small shared-memory volume when there is one, so that the rounds whose
// damage sends resolution searching the volume stay quick.
TEST(Aliases, MutatedRecordsNeverCrash) {
    // Stays empty when the folder comes from mkdtemp; the end of the test reads that to decide who
    // removes it.
    std::optional<ScratchFolder> scratch;
    std::string folder;
    char pattern[] = "/dev/shm/carbon-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so pattern names a folder only after it has
    // succeeded.
    if (access("/dev/shm", W_OK) == 0 && mkdtemp(pattern)) {
        folder = pattern;
    } else {
        scratch.emplace();
        folder = In(*scratch);
    }
    MakeFolder(folder + "/folder");
    MakeFile(folder + "/folder/file");
    OwnedAlias original = newAlias(folder + "/folder/file");
    const Bytes valid = original.bytes();
    // A fixed seed gives the same series of draws on each run, so a round number in a failure
    // message can be looked at again.
    std::mt19937 random(20240229);
    for (int round = 0; round < 200; ++round) {
        // Starts from the undamaged record each round, so damage does not pile up.
        Bytes bytes = valid;
        int changes = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < changes; ++i)
            bytes[random() % bytes.size()] = static_cast<UInt8>(random());
        // One round in five is also cut to a random shorter length, possibly to nothing. As those
        // rounds are odd and even in turn, both search orders meet cut records.
        if (round % 5 == 0)
            bytes.resize(random() % bytes.size());
        OwnedAlias alias(bytes);
        Resolved resolved = Resolve(alias, round % 2 ? kResolveAliasTryFileIDFirst : 0);
        // Other statuses are accepted as they come, since a changed byte may or may not matter to
        // resolution.
        if (resolved.status == noErr) {
            EXPECT_FALSE(resolved.path.empty()) << "round " << round;
        }
    }
    if (!scratch)
        std::filesystem::remove_all(folder);
}

} // namespace
