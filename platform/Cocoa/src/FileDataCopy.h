// Copying a regular file's bytes from one open descriptor to another, by the fastest road the
// kernel offers.
#pragma once

#include <cstdint>
#include <functional>
#include <sys/stat.h>

namespace FileOperations {

// Told how many bytes each piece of the copy held, once it is written; false stops the copy.
using CopiedPiece = std::function<bool(uint64_t bytes)>;

// Copies everything from the current offset of `from` to the current offset of `to`: first as a
// shared-extent clone (FICLONE) where the file system can, then with copy_file_range, then with
// reads and writes, in pieces of a few megabytes at most, each told to `piece`. Holes are not
// kept. `fromStatus` is what fstat says of `from`. Answers 0, ECANCELED when `piece` stopped
// the copy, or the error number of the step that failed.
int CopyFileData(int from, const struct stat& fromStatus, int to, const CopiedPiece& piece);

} // namespace FileOperations
