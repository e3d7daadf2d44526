// Where an alias record leads, for tests that check what the clipboard or an alias file holds.
#pragma once

#include "CarbonCore/MacTypes.h"

#include <string>
#include <vector>

// The path an alias record resolves to; empty when it resolves to nothing.
std::string ResolvedAliasPath(const std::vector<UInt8>& aliasData);
