// Hidden temporary names under which a copy is built beside its destination, so that the
// destination shows either nothing or the complete item, never a part of one.
#pragma once

#include <functional>
#include <string>

namespace FileOperations {

// Picks names ".tondra-partial-XXXXXX" until `create` makes an item under one: it answers 0 on
// success, EEXIST to ask for another name, any other error number to give up. Answers 0 with
// the name used in `name`, or the error.
int CreateUnderPartialName(const std::function<int(const std::string&)>& create, std::string& name);

} // namespace FileOperations
