/*
 * Checks that file URLs, POSIX and HFS paths and file references can be turned into one another
 * without changing which item they name. Some tests work on text alone and need no such file to
 * exist, while those with references create real items in a scratch folder, because a reference
 * can be made only for something on disk. Whether a URL stands for a folder is part of its
 * identity here: it comes from the caller when made from a path and from the item itself when made
 * from a reference.
 */
#include "CoreFoundation/CFURL.h"
#include "ScratchFolder.h"

#include "CarbonCore/Files.h"
#include "CoreFoundation/CFCppSupport.h"

#include <gtest/gtest.h>

TEST(CFURL, PathsAndURLTextRoundTrip) {
    struct Case {
        const char* path;
        // Given to the constructor and expected back from the URL; for folders the text ends in a
        // slash.
        bool isDirectory;
        const char* text;
    };
    // A percent sign, "#" and "?" have a meaning in URL text, so they must be escaped in a path,
    // as a space must. The last case shows that repeated slashes and "." parts disappear.
    const Case cases[] = {
        {"/", true, "file:///"},
        {"/Users/me/Report.txt", false, "file:///Users/me/Report.txt"},
        {"/tmp/a folder/", true, "file:///tmp/a%20folder/"},
        {"/tmp/100%/x#y?z", false, "file:///tmp/100%25/x%23y%3Fz"},
        {"/tmp//double/./dot", false, "file:///tmp/double/dot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CFRef<CFStringRef> path(CFStringCreateWithStdString(c.path));
        CFRef<CFURLRef> url(CFURLCreateWithFileSystemPath(nullptr, path.get(), kCFURLPOSIXPathStyle,
                                                          c.isDirectory));
        ASSERT_TRUE(url);
        EXPECT_EQ(CFStringCopyStdString(CFURLGetString(url.get())), c.text);
        EXPECT_EQ(CFURLHasDirectoryPath(url.get()), c.isDirectory);
        // Parsing the URL's own text must give an equal URL, so the text loses nothing, including
        // the mark of a folder.
        CFRef<CFURLRef> parsed(CFURLCreateWithString(nullptr, CFURLGetString(url.get()), nullptr));
        ASSERT_TRUE(parsed);
        EXPECT_TRUE(CFEqual(parsed.get(), url.get()));
        CFRef<CFStringRef> back(CFURLCopyFileSystemPath(parsed.get(), kCFURLPOSIXPathStyle));
        // The comparison uses the path of the first URL and not the path of the case, because
        // "/tmp//double/./dot" has already been shortened by then.
        CFRef<CFStringRef> expected(CFURLCopyFileSystemPath(url.get(), kCFURLPOSIXPathStyle));
        EXPECT_TRUE(CFEqual(back.get(), expected.get()));
    }
}

TEST(CFURL, ComponentsAndMalformedText) {
    CFRef<CFURLRef> folder(
        CFURLCreateWithFileSystemPath(nullptr, CFSTR("/tmp/dest"), kCFURLPOSIXPathStyle, true));
    // The base was made as a folder, so the name is added below it.
    CFRef<CFURLRef> file(
        CFURLCreateCopyAppendingPathComponent(nullptr, folder.get(), CFSTR("a.tar.gz"), false));
    CFRef<CFStringRef> path(CFURLCopyFileSystemPath(file.get(), kCFURLPOSIXPathStyle));
    EXPECT_EQ(CFStringCopyStdString(path.get()), "/tmp/dest/a.tar.gz");
    // The extension starts after the last point, so "a.tar.gz" gives "gz" and not "tar.gz".
    CFRef<CFStringRef> extension(CFURLCopyPathExtension(file.get()));
    EXPECT_EQ(CFStringCopyStdString(extension.get()), "gz");
    CFRef<CFStringRef> last(CFURLCopyLastPathComponent(file.get()));
    EXPECT_EQ(CFStringCopyStdString(last.get()), "a.tar.gz");
    CFRef<CFURLRef> parent(CFURLCreateCopyDeletingLastPathComponent(nullptr, file.get()));
    // Equality includes being a folder, so removing the last part must leave a folder URL.
    EXPECT_TRUE(CFEqual(parent.get(), folder.get()));

    // The first has a host where the path should begin, the second ends in the middle of an
    // escape, and the third would put a zero byte into the path, where C calls would take it for
    // the end.
    for (const char* bad : {"file://relative", "file:///bad%2", "file:///nul%00byte"}) {
        CFRef<CFStringRef> text(CFStringCreateWithStdString(bad));
        EXPECT_EQ(CFURLCreateWithString(nullptr, text.get(), nullptr), nullptr) << bad;
    }
}

TEST(CFURL, FileReferencesAndHFSPathsNameTheSameObjects) {
    ScratchFolder scratch;
    // The folder's name contains a colon, which separates names in HFS paths, so it tests the
    // exchange of the two characters further down.
    std::string file = scratch.write("a:b/Report.txt", "x");
    CFRef<CFStringRef> path(CFStringCreateWithStdString(file));
    CFRef<CFURLRef> url(
        CFURLCreateWithFileSystemPath(nullptr, path.get(), kCFURLPOSIXPathStyle, false));

    FSRef ref;
    ASSERT_TRUE(CFURLGetFSRef(url.get(), &ref));
    CFRef<CFURLRef> back(CFURLCreateFromFSRef(nullptr, &ref));
    ASSERT_TRUE(back);
    EXPECT_TRUE(CFEqual(back.get(), url.get()));
    CFRef<CFURLRef> folder(CFURLCreateCopyDeletingLastPathComponent(nullptr, url.get()));
    FSRef folderRef;
    ASSERT_TRUE(CFURLGetFSRef(folder.get(), &folderRef));
    CFRef<CFURLRef> folderBack(CFURLCreateFromFSRef(nullptr, &folderRef));
    // The reference carries no URL text, so the mark of a folder has to be found from the item
    // itself.
    EXPECT_TRUE(CFURLHasDirectoryPath(folderBack.get()));

    CFRef<CFStringRef> hfs(CFURLCopyFileSystemPath(url.get(), kCFURLHFSPathStyle));
    ASSERT_TRUE(hfs);
    std::string hfsText = CFStringCopyStdString(hfs.get());
    // The colon of the POSIX name becomes a slash and each path slash becomes a colon, so
    // "a:b/Report.txt" ends up as "a/b:Report.txt". The beginning depends on the volume and the
    // scratch folder and is left unchecked.
    EXPECT_TRUE(hfsText.ends_with(":a/b:Report.txt")) << hfsText;
    CFRef<CFURLRef> fromHFS(
        CFURLCreateWithFileSystemPath(nullptr, hfs.get(), kCFURLHFSPathStyle, false));
    // Reading the HFS path must undo the exchange and arrive at the same URL.
    EXPECT_TRUE(CFEqual(fromHFS.get(), url.get()));

    CFRef<CFURLRef> gone(CFURLCreateWithFileSystemPath(nullptr, CFSTR("/no/such/item"),
                                                       kCFURLPOSIXPathStyle, false));
    // A URL can name an item that does not exist, but a reference cannot.
    EXPECT_FALSE(CFURLGetFSRef(gone.get(), &ref));
}

// A URL names the item at its path: a symbolic link there is the link, a file and no folder,
// even when it leads to a folder or nowhere.
TEST(CFURL, TheReferenceOfALinksURLIsTheLink) {
    // The first target exists beside the link and the second does not, so the link is tried both
    // whole and broken.
    for (const char* linkText : {"folder", "nothing"}) {
        SCOPED_TRACE(linkText);
        ScratchFolder scratch;
        std::filesystem::create_directory(scratch.path("folder"));
        std::filesystem::create_symlink(linkText, scratch.path("link"));
        CFRef<CFStringRef> path(CFStringCreateWithStdString(scratch.path("link")));
        // The URL is marked as a folder on purpose. The one made from the reference must take its
        // answer from the link and not from this mark.
        CFRef<CFURLRef> url(
            CFURLCreateWithFileSystemPath(nullptr, path.get(), kCFURLPOSIXPathStyle, true));

        FSRef ref;
        ASSERT_TRUE(CFURLGetFSRef(url.get(), &ref));
        CFRef<CFURLRef> back(CFURLCreateFromFSRef(nullptr, &ref));
        ASSERT_TRUE(back);
        EXPECT_FALSE(CFURLHasDirectoryPath(back.get()));
        CFRef<CFStringRef> backPath(CFURLCopyFileSystemPath(back.get(), kCFURLPOSIXPathStyle));
        // The path must still end in the link's own name; a reference that followed the link would
        // name the target.
        EXPECT_EQ(CFStringCopyStdString(backPath.get()), scratch.path("link"));
    }
}

TEST(CFURL, FileSystemRepresentationFitsTheBufferOrIsRefused) {
    CFRef<CFStringRef> path(CFStringCreateWithStdString("/tmp/caf\xC3\xA9 file"));
    CFRef<CFURLRef> url(
        CFURLCreateWithFileSystemPath(nullptr, path.get(), kCFURLPOSIXPathStyle, false));
    ASSERT_TRUE(url);
    UInt8 fits[64] = {};
    ASSERT_TRUE(CFURLGetFileSystemRepresentation(url.get(), true, fits, sizeof fits));
    EXPECT_STREQ(reinterpret_cast<const char*>(fits), "/tmp/caf\xC3\xA9 file");
    // The path takes 15 bytes, since the accented letter needs two, and a terminating zero makes
    // 16. Eight bytes are too few, and the call must refuse rather than give a shortened path that
    // could name another item.
    UInt8 tooSmall[8] = {};
    EXPECT_FALSE(CFURLGetFileSystemRepresentation(url.get(), true, tooSmall, sizeof tooSmall));
}
