// Hidden temporary names under which a copy is built beside its destination, so that the
// destination shows either nothing or the complete item, never a part of one. Each name says
// which run of which process makes the item, ".tondra-partial-<machine>-<pid>-<start>-XXXXXX",
// so that what a process killed midway left behind can be told from an item still being made.
#pragma once

#include "ProcessInstance.h"

#include <optional>
#include <string>
#include <string_view>

namespace FileOperations {

// A partial name of the maker's, with a random part.
std::string PartialNameFor(const ProcessInstance& maker);

// A partial name of the calling process's that the folder has no entry of. Should another
// process take it before the caller makes its item, the caller's exclusive creation fails with
// EEXIST: the operation then fails, and nothing is replaced. When the process's run cannot be
// known, the name says no maker (".tondra-partial-XXXXXX") and the item is never taken for
// abandoned.
std::string UnusedPartialName(int folderFd);

// The maker a partial name says; nothing for every other name, a partial name that says no
// maker included.
std::optional<ProcessInstance> MakerOfPartialName(std::string_view name);

} // namespace FileOperations
