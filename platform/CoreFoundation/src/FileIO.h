// Whole-file reads and atomic writes.
#pragma once

#include "CoreFoundation/CFPropertyList.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace CF {

// Nothing when the file cannot be examined.
std::optional<std::uint64_t> fileSize(const std::string& path);
// Writes to a temporary file in the same folder, flushes it and renames it over path.
bool writeFileAtomically(const std::string& path, const std::string& bytes);

// Nothing when the bytes are not a property list.
CFPropertyListRef propertyListFromBytes(const std::string& bytes, CFOptionFlags mutability);
// Nothing when the file is missing, larger than maximumSize or is not a property list.
CFPropertyListRef
readPropertyListFile(const std::string& path, CFOptionFlags mutability,
                     std::size_t maximumSize = std::numeric_limits<std::size_t>::max());

} // namespace CF
