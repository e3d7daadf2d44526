/*
 * Checks the conversion between POSIX paths and colon-separated HFS paths in both directions. An
 * HFS path begins with a volume name, which an environment variable can set for the root, so the
 * fixture clears that variable before a test and the default name applies. A form that cannot be
 * converted gives an empty optional.
 */
#include "CarbonCore/HFSPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace {

bool isMountPoint(const char* path) {
    struct stat item {
    }, root{};
    // A mount point has another device number than the root; a path that cannot be examined counts
    // as none.
    return stat(path, &item) == 0 && stat("/", &root) == 0 && item.st_dev != root.st_dev;
}

class HFSPaths : public ::testing::Test {
  protected:
    void SetUp() override { unsetenv("TONDRA_ROOT_VOLUME_NAME"); }
};

TEST_F(HFSPaths, RoundTripsExactly) {
    struct Case {
        const char* posix;
        const char* hfs;
    };
    // Colon and slash trade places inside a name, since each is the other side's separator: a:b
    // becomes a/b and back. A volume alone keeps its trailing colon.
    const Case cases[] = {
        {"/", "Macintosh HD:"},
        {"/Users", "Macintosh HD:Users"},
        {"/Users/me/Report.txt", "Macintosh HD:Users:me:Report.txt"},
        {"/Users/me/a:b", "Macintosh HD:Users:me:a/b"},
        {"/Users/:lead:and:trail:", "Macintosh HD:Users:/lead/and/trail/"},
        {"/Users/Ünïcødé 日本語 🎉/x", "Macintosh HD:Users:Ünïcødé 日本語 🎉:x"},
        {"/Users/with space/.hidden", "Macintosh HD:Users:with space:.hidden"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HFSPathFromPOSIXPath(c.posix), c.hfs) << c.posix;
        EXPECT_EQ(POSIXPathFromHFSPath(c.hfs), c.posix) << c.hfs;
    }
    if (isMountPoint("/proc")) {
        EXPECT_EQ(HFSPathFromPOSIXPath("/proc"), "proc:");
        EXPECT_EQ(HFSPathFromPOSIXPath("/proc/self/a:b"), "proc:self:a/b");
        EXPECT_EQ(POSIXPathFromHFSPath("proc:self:a/b"), "/proc/self/a:b");
        EXPECT_EQ(POSIXPathFromHFSPath("proc:"), "/proc");
    }
}

TEST_F(HFSPaths, AcceptedAndRefusedForms) {
    struct Case {
        const char* input;
        std::optional<std::string> posix;
    };
    // The accepted forms here convert one way only: the reverse conversion adds no colon after
    // Users and does add one after a bare volume name.
    const Case hfsCases[] = {
        {"Macintosh HD:Users:", "/Users"},
        {"Macintosh HD", "/"},
        {"Macintosh HD:Users::x", std::nullopt},
        {":Users", std::nullopt},
        {"", std::nullopt},
        {"No Such Volume:x", std::nullopt},
        {"Macintosh HD:..:etc", std::nullopt},
    };
    for (const Case& c : hfsCases)
        EXPECT_EQ(POSIXPathFromHFSPath(c.input), c.posix) << c.input;

    // Repeated and trailing slashes are dropped, but dot components are refused, not resolved.
    const Case posixCases[] = {
        {"//Users//me/", "Macintosh HD:Users:me"},
        {"Users/me", std::nullopt},
        {"", std::nullopt},
        {"/Users/../etc", std::nullopt},
        {"/Users/./me", std::nullopt},
    };
    for (const Case& c : posixCases)
        EXPECT_EQ(HFSPathFromPOSIXPath(c.input), c.posix) << c.input;
}

TEST_F(HFSPaths, RootVolumeNameIsASetting) {
    setenv("TONDRA_ROOT_VOLUME_NAME", "Disk: One", 1);
    // The colon in the configured name would read as a separator, so it appears as a slash.
    EXPECT_EQ(HFSPathFromPOSIXPath("/Users"), "Disk/ One:Users");
    EXPECT_EQ(POSIXPathFromHFSPath("Disk/ One:Users"), "/Users");
    EXPECT_EQ(POSIXPathFromHFSPath("Macintosh HD:Users"), std::nullopt);
    unsetenv("TONDRA_ROOT_VOLUME_NAME");
}

} // namespace
