/*
 * Makes items for the tests and turns paths into references and back. RefOf and ExpectChildPasses
 * report failures to the running test, while PathOf answers with an empty string. A forked child
 * hands its result over only through its exit status.
 */
#include "FileRefTestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

std::string In(const ScratchFolder& scratch, const std::string& relative) {
    // Only the root is made canonical. The relative part is appended as written, so a symbolic
    // link in it stays a link, and the item need not exist.
    std::string root = std::filesystem::canonical(scratch.root()).string();
    return relative.empty() ? root : root + "/" + relative;
}

void MakeFile(const std::string& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

void MakeFolder(const std::string& path) {
    std::filesystem::create_directories(path);
}

FSRef RefOf(const std::string& path) {
    FSRef ref{};
    EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr), noErr)
        << path;
    return ref;
}

std::string PathOf(const FSRef& ref) {
    UInt8 path[4096];
    if (FSRefMakePath(&ref, path, sizeof path) != noErr)
        return {};
    return reinterpret_cast<const char*>(path);
}

void ExpectChildPasses(int (*check)(const std::string&), const std::string& root) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves by _exit, so it never runs the rest of the parent's tests or its exit
    // handlers.
    if (child == 0)
        _exit(check(root));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kCannotMount)
        GTEST_SKIP() << "no permission to make a mount namespace";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the failed checks above";
}
