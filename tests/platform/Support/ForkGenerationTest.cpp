// The count of forks: both sides of a fork see a new value, and nothing else changes it.
#include "Support/ForkGeneration.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(ForkGenerationTest, BothSidesOfAForkSeeANewValue) {
    std::uint64_t before = Support::forkGeneration();
    EXPECT_EQ(Support::forkGeneration(), before);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(Support::forkGeneration() != before ? 0 : 1);
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child saw no fork";
    std::uint64_t after = Support::forkGeneration();
    EXPECT_NE(after, before) << "the parent saw no fork";
    EXPECT_EQ(Support::forkGeneration(), after);
}
