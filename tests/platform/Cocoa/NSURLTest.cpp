/*
 * Checks the way from a path to a file URL and back, including the inputs for which either
 * direction gives an empty result.
 */
#include "Cocoa/NSURL.h"

#include <gtest/gtest.h>

#include <QDir>

TEST(NSURL, FileURLsKeepThePathAsWritten) {
    // '#', '%' and '?' have a meaning in URL syntax, so the first row shows that they survive as
    // plain path characters. A trailing slash is dropped, except for the root.
    struct {
        NSString path;
        NSString urlPath;
    } cases[] = {
        {"/tmp/a b/c#d%e?f", "/tmp/a b/c#d%e?f"},
        {"/tmp/folder/", "/tmp/folder"},
        {"/", "/"},
        {"/tmp/été", "/tmp/été"},
    };
    for (const auto& c : cases) {
        NSURL url = fileURLWithPath(c.path);
        EXPECT_TRUE(url.isLocalFile()) << c.path.toStdString();
        EXPECT_EQ(pathOfURL(url), c.urlPath) << c.path.toStdString();
    }
}

TEST(NSURL, RelativePathsStartAtTheCurrentFolder) {
    EXPECT_EQ(pathOfURL(fileURLWithPath("some/file")), QDir::currentPath() + "/some/file");
}

TEST(NSURL, NoPathOrNoFileURLGivesNothing) {
    EXPECT_TRUE(fileURLWithPath("").isEmpty());
    EXPECT_EQ(pathOfURL(QUrl("https://example.invalid/tmp/x")), NSString());
    EXPECT_EQ(pathOfURL(NSURL()), NSString());
}
