// Helpers for tests of file references: paths in a scratch folder as the File Manager reports
// them, and references made and read back.
#pragma once

#include "CarbonCore/Files.h"
#include "ScratchFolder.h"

#include <string>

// The path of an entry of the scratch folder (the folder itself for an empty name), free of
// symbolic links, as FSRefMakePath gives it.
std::string In(const ScratchFolder& scratch, const std::string& relative = {});

void MakeFile(const std::string& path, const std::string& contents = {});
// Makes the folder and any missing folder above it.
void MakeFolder(const std::string& path);

// The reference of an existing item; fails the test when there is none.
FSRef RefOf(const std::string& path);
// The current path of a reference, or the empty string when it resolves to nothing.
std::string PathOf(const FSRef& ref);

// What a check run in a forked child answers when it may make no mount namespace of its own.
inline constexpr int kCannotMount = 77;
// Runs check in a forked child, whose mounts stay its own; the check gives the number of its
// failures (each reported on standard error), or kCannotMount, which skips the test.
void ExpectChildPasses(int (*check)(const std::string&), const std::string& root);
