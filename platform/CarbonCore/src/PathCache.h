// Where this process last saw each object it made a reference to. Only a hint: whoever takes a
// path from here checks that the object there still has the identity looked for.
#pragma once

#include "FSRefData.h"

#include <optional>
#include <string>

void RememberPath(const FSRefData& identity, const std::string& path);
std::optional<std::string> RememberedPath(const FSRefData& identity);
