/*
 * Checks path functions that work on the text of a path, followed by those that depend on the home
 * folder. The first group runs through a table with the expected result of every function for each
 * path. Tests in the second group set HOME to a known value and must put it back, since the
 * environment is shared by the whole process.
 */
#include "Cocoa/NSPathUtilities.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// One input path and what each of the four functions must return for it.
struct PathCase {
    const char* path;
    const char* lastComponent;
    const char* deletingLastComponent;
    const char* extension;
    const char* deletingExtension;
};

// Trailing slashes are dropped before a path is split, except that a path of slashes alone stays
// "/". The extension starts after the last dot, so "scratch..tiff" gives "tiff" and leaves
// "scratch.". A dot that begins the name, as in ".profile", or ends it, as in "name.", starts no
// extension, and the name stays whole.
const PathCase kPathCases[] = {
    {"/a/b.txt", "b.txt", "/a", "txt", "/a/b"},
    {"README", "README", "", "", "README"},
    {".profile", ".profile", "", "", ".profile"},
    {"/Users/me/.profile", ".profile", "/Users/me", "", "/Users/me/.profile"},
    {"a.tar.gz", "a.tar.gz", "", "gz", "a.tar"},
    {".scratch.tiff", ".scratch.tiff", "", "tiff", ".scratch"},
    {"scratch..tiff", "scratch..tiff", "", "tiff", "scratch."},
    {"/tmp/", "tmp", "/", "", "/tmp"},
    {"/tmp/lock/", "lock", "/tmp", "", "/tmp/lock"},
    {"scratch.bundle/", "scratch.bundle", "", "bundle", "scratch"},
    {"scratch///", "scratch", "", "", "scratch"},
    {"/", "/", "/", "", "/"},
    {"///", "/", "/", "", "/"},
    {"/tmp", "tmp", "/", "", "/tmp"},
    {"", "", "", "", ""},
    {"name.", "name.", "", "", "name."},
    {"/dir.d/file", "file", "/dir.d", "", "/dir.d/file"},
};

} // namespace

TEST(NSPathUtilities, ComponentsAndExtensionsFollowThePlatform) {
    for (const PathCase& c : kPathCases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(lastPathComponent(c.path), c.lastComponent);
        EXPECT_EQ(stringByDeletingLastPathComponent(c.path), c.deletingLastComponent);
        EXPECT_EQ(pathExtension(c.path), c.extension);
        EXPECT_EQ(stringByDeletingPathExtension(c.path), c.deletingExtension);
    }
}

TEST(NSPathUtilities, AppendingAComponentJoinsWithOneSlash) {
    EXPECT_EQ(stringByAppendingPathComponent("/tmp", "scratch.tiff"), "/tmp/scratch.tiff");
    EXPECT_EQ(stringByAppendingPathComponent("/tmp/", "scratch.tiff"), "/tmp/scratch.tiff");
    EXPECT_EQ(stringByAppendingPathComponent("/", "scratch.tiff"), "/scratch.tiff");
    EXPECT_EQ(stringByAppendingPathComponent("", "scratch.tiff"), "scratch.tiff");
    // Slashes around the added component are dropped, so exactly one stands at the join. An empty
    // component adds none, as the next two lines show.
    EXPECT_EQ(stringByAppendingPathComponent("/tmp", "/a/"), "/tmp/a");
    EXPECT_EQ(stringByAppendingPathComponent("/tmp", ""), "/tmp");
    EXPECT_EQ(stringByAppendingPathComponent("/", ""), "/");
    EXPECT_EQ(stringByAppendingPathComponent("/tmp", "name with spaces"), "/tmp/name with spaces");
}

TEST(NSPathUtilities, PathComponentsKeepLeadingAndTrailingSlashes) {
    EXPECT_EQ(pathComponents("/tmp/scratch"), QStringList({"/", "tmp", "scratch"}));
    EXPECT_EQ(pathComponents("tmp/scratch"), QStringList({"tmp", "scratch"}));
    // A double slash counts as one separator, while a slash at the end becomes a component of its
    // own. For "/" alone the leading and trailing slash are the same one and appear once.
    EXPECT_EQ(pathComponents("tmp//scratch/"), QStringList({"tmp", "scratch", "/"}));
    EXPECT_EQ(pathComponents("scratch"), QStringList({"scratch"}));
    EXPECT_EQ(pathComponents("/"), QStringList({"/"}));
    EXPECT_EQ(pathComponents(""), QStringList());
}

TEST(NSPathUtilities, TildeExpandsToTheHomeFolder) {
    const char* saved = std::getenv("HOME");
    // Copied before HOME changes, because setenv may invalidate the pointer that getenv returned.
    QByteArray savedHome = saved ? QByteArray(saved) : QByteArray();
    // The slash at the end is deliberate: it must not show up in the results below.
    setenv("HOME", "/home/someone/", 1);

    EXPECT_EQ(NSHomeDirectory(), "/home/someone");
    EXPECT_EQ(stringByExpandingTildeInPath("~"), "/home/someone");
    EXPECT_EQ(stringByExpandingTildeInPath("~/"), "/home/someone");
    EXPECT_EQ(stringByExpandingTildeInPath("~/x"), "/home/someone/x");
    // A named user's home does not come from HOME, so this expects root's home to be /root on the
    // machine running the test. An unknown user leaves the path as it was.
    EXPECT_EQ(stringByExpandingTildeInPath("~root/x"), "/root/x");
    EXPECT_EQ(stringByExpandingTildeInPath("~no-such-user-here/x"), "~no-such-user-here/x");
    // The tilde counts only at the start of a path.
    EXPECT_EQ(stringByExpandingTildeInPath("/abs/~/x"), "/abs/~/x");
    EXPECT_EQ(stringByExpandingTildeInPath("rel"), "rel");

    // A variable that was not set is removed again, as an empty HOME is not the same as none.
    if (saved)
        setenv("HOME", savedHome.constData(), 1);
    else
        unsetenv("HOME");
}

TEST(NSPathUtilities, FileSystemRepresentationIsUtf8) {
    // The accented letter takes two bytes in UTF-8, C3 and A9.
    EXPECT_EQ(fileSystemRepresentation(QString::fromUtf8("/tmp/caf\u00e9")),
              QByteArray("/tmp/caf\xc3\xa9"));
}

TEST(NSPathUtilities, SearchPathsNameTheUsersLibraryOnly) {
    const char* savedHome = std::getenv("HOME");
    std::string saved = savedHome ? savedHome : "";
    setenv("HOME", "/home/someone", 1);
    // The last argument decides whether the tilde is expanded: NO keeps "~/Library" as it is.
    EXPECT_EQ(NSSearchPathForDirectoriesInDomains(NSLibraryDirectory, NSUserDomainMask, NO),
              QStringList{"~/Library"});
    EXPECT_EQ(NSSearchPathForDirectoriesInDomains(NSLibraryDirectory, NSUserDomainMask, YES),
              QStringList{"/home/someone/Library"});
    // Asking for all domains still gives the one user folder, and the local and system domains
    // together give an empty list.
    EXPECT_EQ(NSSearchPathForDirectoriesInDomains(NSLibraryDirectory, NSAllDomainsMask, YES),
              QStringList{"/home/someone/Library"});
    EXPECT_TRUE(NSSearchPathForDirectoriesInDomains(NSLibraryDirectory,
                                                    NSLocalDomainMask | NSSystemDomainMask, YES)
                    .isEmpty());
    setenv("HOME", saved.c_str(), 1);
}
