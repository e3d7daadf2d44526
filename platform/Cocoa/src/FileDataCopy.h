// Copying a regular file's bytes from one open descriptor to another, by the fastest road the
// kernel offers.
#pragma once

namespace FileOperations {

// Copies everything from the current offset of `from` to the current offset of `to`: first as a
// shared-extent clone (FICLONE) where the file system can, then with copy_file_range, then with
// reads and writes. Holes are not kept. Answers 0 or the error number of the step that failed.
int CopyFileData(int from, int to);

} // namespace FileOperations
