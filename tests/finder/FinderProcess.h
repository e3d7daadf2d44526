// Runs build/bin/finder as a child process with a home folder of the test's choosing.
#pragma once

#include <string>
#include <vector>

struct FinderResult {
    int exitStatus = -1; // -1 when the process did not exit normally
    std::string out;
    std::string err;
};

std::string buildDirectory();
FinderResult runFinder(const std::vector<std::string>& arguments, const std::string& home);
