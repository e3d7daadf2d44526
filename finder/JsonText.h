// Text as a JSON string, for the machine-readable answers of the Finder stand-in.
#pragma once

#include <string>
#include <string_view>

// utf8 between quotes: quotes, backslashes and control characters escaped, everything else
// (non-ASCII characters among it) kept as the UTF-8 it is.
std::string jsonString(std::string_view utf8);
