// Hidden temporary names under which a copy is built beside its destination, so that the
// destination shows either nothing or the complete item, never a part of one.
#pragma once

#include <string>

namespace FileOperations {

// A name ".tondra-partial-XXXXXX" that the folder has no entry of. Should another process take
// it before the caller makes its item, the caller's exclusive creation fails with EEXIST: the
// operation then fails, and nothing is replaced.
std::string UnusedPartialName(int folderFd);

} // namespace FileOperations
