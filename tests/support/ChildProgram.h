// Runs a program of the build as a child process and collects what it printed.
#pragma once

#include <string>
#include <vector>

struct ChildResult {
    int exitStatus = -1; // -1 when it did not exit normally
    std::string out;
    std::string err;
};

// arguments[0] is the program's path. The child inherits the test's environment.
ChildResult runChild(const std::vector<std::string>& arguments);

// TONDRA_BUILD_DIR, where the tests find the programs and bundles of the build.
std::string buildDirectoryOfTests();
