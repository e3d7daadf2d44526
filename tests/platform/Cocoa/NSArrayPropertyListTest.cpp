/*
 * Round-trips lists of byte arrays through writeToFile and arrayWithContentsOfFile, then checks
 * how both answer when they cannot do the job. Reading gives an optional, so an empty array and
 * "no array here" stay apart. Writing gives YES or NO, and the tests read the file again after a
 * NO to see that its earlier content survived. Binary input is built with CoreFoundation, because
 * the writer under test produces XML. A last test covers the fallbacks of the main bundle's string
 * lookup and its paths.
 */
#include "Cocoa/NSArray.h"
#include "Cocoa/NSBundle.h"

#include "CoreFoundation/CFArray.h"
#include "CoreFoundation/CFCppSupport.h"
#include "CoreFoundation/CFPropertyList.h"

#include <QDir>
#include <QFile>
#include <QPoint>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives a marker text rather than empty bytes, so a comparison can
// tell it from a file that is there but empty.
QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The assertion needs a void function and leaves only this helper: after a failed open the calling
// test runs on. The QFile closes on return, so the bytes are in the file before the caller reads
// it.
void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The array retains its element through kCFTypeArrayCallBacks, and each CFRef releases what its
// Create call returned. The result is a deep copy of the bytes, since the CFData they come from
// goes away on return.
QByteArray binaryPlistOfOneDatum(const QByteArray& datum) {
    CFRef<CFDataRef> element(
        CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(datum.constData()), datum.size()));
    const void* values[] = {element.get()};
    CFRef<CFArrayRef> array(CFArrayCreate(nullptr, values, 1, &kCFTypeArrayCallBacks));
    CFRef<CFDataRef> bytes(CFPropertyListCreateData(nullptr, array.get(),
                                                    kCFPropertyListBinaryFormat_v1_0, 0, nullptr));
    return QByteArray(reinterpret_cast<const char*>(CFDataGetBytePtr(bytes.get())),
                      CFDataGetLength(bytes.get()));
}

} // namespace

TEST(NSArrayPropertyList, DataElementsGoOutAsXMLAndComeBackFromAnyForm) {
    QTemporaryDir folder;
    const QString path = folder.filePath("list.plist");
    // The length is given because the first element starts with a zero byte, where a plain C
    // string would end: 3 raw bytes and the 7 of " record" make 10. The empty and the 3000-byte
    // elements cover both ends of the size range.
    const QVariantList array = {QByteArray("\x00\x01\xff record", 10), QByteArray(),
                                QByteArray(3000, 'x')};
    ASSERT_TRUE(writeToFile(array, path, YES));
    QByteArray written = read(path);
    EXPECT_TRUE(written.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(written.contains("<plist version=\"1.0\">"));
    EXPECT_TRUE(written.contains("<data>"));
    EXPECT_EQ(arrayWithContentsOfFile(path), array);
    // Nothing is left beside the file by the atomic write.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList{"list.plist"});

    Write(path, binaryPlistOfOneDatum("binary"));
    EXPECT_EQ(arrayWithContentsOfFile(path), (QVariantList{QByteArray("binary")}));

    ASSERT_TRUE(writeToFile({}, path, NO));
    EXPECT_EQ(arrayWithContentsOfFile(path), QVariantList{}); // empty, but an array
}

TEST(NSArrayPropertyList, PermissionsGivenAreTheFilesFromItsFirstByteOverAnyFileItReplaces) {
    QTemporaryDir folder;
    // The mode is an octal number: 0600 is read and write for the owner alone.
    const NSDictionary privateFile = {{NSFilePosixPermissions, 0600}};
    for (BOOL atomically : {YES, NO}) {
        SCOPED_TRACE(atomically ? "atomically" : "in place");
        const QString path = folder.filePath(atomically ? "atomic.plist" : "in-place.plist");
        auto mode = [&] { return fs::status(path.toStdString()).permissions() & fs::perms::all; };
        const fs::perms owner = fs::perms::owner_read | fs::perms::owner_write;
        ASSERT_TRUE(writeToFile({QByteArray("first")}, path, atomically, privateFile));
        EXPECT_EQ(mode(), owner);
        // Widening the file to 0644 makes the next check count: a write that kept the mode of the
        // file it replaces would leave 0644 and not 0600.
        fs::permissions(path.toStdString(), owner | fs::perms::group_read | fs::perms::others_read);
        ASSERT_TRUE(writeToFile({QByteArray("second")}, path, atomically, privateFile));
        EXPECT_EQ(mode(), owner);
        EXPECT_EQ(arrayWithContentsOfFile(path), (QVariantList{QByteArray("second")}));
        // A permission value that is text and no number fails the whole write, and the file still
        // holds "second" afterwards.
        EXPECT_FALSE(writeToFile({QByteArray("third")}, path, atomically,
                                 {{NSFilePosixPermissions, QStringLiteral("private")}}));
        EXPECT_EQ(arrayWithContentsOfFile(path), (QVariantList{QByteArray("second")}));
    }
}

TEST(NSArrayPropertyList, AnythingButAnArrayReadsAsNothing) {
    QTemporaryDir folder;
    const QString path = folder.filePath("list.plist");
    struct Case {
        const char* name;
        QByteArray contents;
    } cases[] = {
        {"empty file", ""},
        {"not a property list", "\x89PNG garbage \x00\x01"},
        {"cut short", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><data>AAEC"},
        {"a dictionary",
         "<plist version=\"1.0\"><dict><key>a</key><string>b</string></dict></plist>"},
        {"a string", "<plist version=\"1.0\"><string>text</string></plist>"},
    };
    // All of these must give nullopt. An empty list would not do, as that is what a valid array
    // without elements reads as.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(path, c.contents);
        EXPECT_EQ(arrayWithContentsOfFile(path), std::nullopt);
    }
    EXPECT_EQ(arrayWithContentsOfFile(folder.filePath("missing.plist")), std::nullopt);
    EXPECT_EQ(arrayWithContentsOfFile(folder.path()), std::nullopt); // a folder
}

TEST(NSArrayPropertyList, AWriteThatCannotHappenAnswersNoAndLeavesTheFileAlone) {
    QTemporaryDir folder;
    const QString path = folder.filePath("list.plist");
    ASSERT_TRUE(writeToFile({QByteArray("old")}, path, YES));
    QByteArray before = read(path);

    // A QPoint has no property list form, so the array cannot be written at all, although the path
    // itself is fine.
    EXPECT_FALSE(writeToFile({QVariant::fromValue(QPoint(1, 2))}, path, YES));
    EXPECT_FALSE(
        writeToFile({QByteArray("new")}, folder.filePath("no/such/folder/list.plist"), YES));
    EXPECT_EQ(read(path), before);
}

TEST(NSBundle, UnknownKeysFallBackToTheValueOrTheKey) {
    NSBundle& bundle = NSBundle::mainBundle();
    EXPECT_EQ(bundle.localizedStringForKey("NO_SUCH_KEY", "fallback", {}), "fallback");
    // With no value to fall back on, the key itself comes back, and naming an unknown table
    // changes nothing about that.
    EXPECT_EQ(bundle.localizedStringForKey("NO_SUCH_KEY", {}, {}), "NO_SUCH_KEY");
    EXPECT_EQ(bundle.localizedStringForKey("NO_SUCH_KEY", {}, "NoSuchTable"), "NO_SUCH_KEY");
    EXPECT_TRUE(bundle.bundlePath().endsWith("CocoaTests.app"));
    EXPECT_EQ(bundle.resourcePath(), bundle.bundlePath() + "/Contents/Resources");
}
