// A user of our own for one test: a scratch home (with its Library), a private runtime folder
// for the pasteboards and a log file for NSLog, all pointed at by the environment while the
// object lives and removed with it.
#pragma once

#include "ScratchFolder.h"

#include <filesystem>
#include <string>

class ScratchUser {
  public:
    ScratchUser();
    ~ScratchUser();
    ScratchUser(const ScratchUser&) = delete;
    ScratchUser& operator=(const ScratchUser&) = delete;

    const std::filesystem::path& home() const { return mHome; }
    // A folder of the test's own for files to work on.
    const std::filesystem::path& files() const { return mFiles; }
    // What NSLog wrote so far.
    std::string log() const;

  private:
    ScratchFolder mRoot;
    std::filesystem::path mHome;
    std::filesystem::path mFiles;
    std::string mSavedHome;
    std::string mSavedRuntime;
};
