// Reading a whole file into memory.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>

namespace Support {

// The file's bytes; nothing when it cannot be opened or read, or holds more than maximumSize
// bytes (checked as it is read, so a file that grows meanwhile is refused too).
std::optional<std::string>
readWholeFile(const std::string& path,
              std::size_t maximumSize = std::numeric_limits<std::size_t>::max());

} // namespace Support
