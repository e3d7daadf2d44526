// Finding the item an alias record describes.
//
// The record's volume is found first: the mount at its recorded mount point when that mount
// is the recorded device, else any volume of the recorded device or file-system ID (remounted
// elsewhere), else, for records without identity, the recorded mount point or volume name.
// Then the item, in one of two orders:
//   by path (the default): the way from the alias file's folder, when resolving relative to
//   one, then the recorded path; an item of the recorded kind there is taken, even when it is
//   not the one the record was made for (a document saved by replacing it stays found);
//   by identity (first with kResolveAliasTryFileIDFirst, else after the path): the recorded
//   path and the way from the alias file's folder if the item there is the very one, the
//   kernel file handle, the entries of the folder the item was in (renamed there), and a
//   bounded search of the volume outward from the item's last place (moved).
#pragma once

#include "AliasContents.h"
#include "FSRefData.h"

#include <optional>
#include <string>

// The item found, identified at its path (IdentifyItemAtPath: the path made free of links).
OSErr ResolveAliasContents(const AliasContents& contents,
                           const std::optional<std::string>& aliasFilePath,
                           unsigned long mountFlags, std::string& foundPath, FSRefData& found);
