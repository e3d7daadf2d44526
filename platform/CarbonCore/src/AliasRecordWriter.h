// Making the alias record of an existing object.
#pragma once

#include "CarbonCore/MacTypes.h"
#include "FSRefData.h"

#include <optional>
#include <string>
#include <vector>

// targetPath and fromPath are the current paths of existing objects, their folders free of
// symbolic links (as LocateObject gives them); a target that is a link is recorded itself. With
// fromPath, the way from its folder to the target is recorded too, when both lie on one volume.
OSErr WriteAliasRecord(const std::string& targetPath, const std::optional<std::string>& fromPath,
                       OSType userType, std::vector<UInt8>& record);

// The same for an object whose identity was just read from targetPath (a reference that
// LocateObject found there): the identity is not read again.
OSErr WriteAliasRecord(const std::string& targetPath, const FSRefData& identity,
                       const std::optional<std::string>& fromPath, OSType userType,
                       std::vector<UInt8>& record);
