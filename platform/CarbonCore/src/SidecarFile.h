// Where an item's AppleDouble sidecar lives, and reading and replacing it on disk.
#pragma once

#include "AppleDouble.h"

#include <functional>
#include <string>
#include <string_view>

namespace AppleDouble {

// The sidecar of "dir/name" is "dir/._name". Gives an empty string for paths that name no item
// a sidecar can belong to (the root folder, "", a last component of "." or "..").
std::string SidecarPathFor(std::string_view itemPath);

// Reads the sidecar of an existing item. An item without a sidecar reads as an empty one. A
// sidecar that is not a regular file, is larger than any valid one, or is malformed gives
// ioErr; a failing read gives the status of its errno.
OSErr ReadSidecar(const std::string& itemPath, Sidecar& out);

// Reads the item's sidecar, lets `change` edit it, and writes the result back: into a temporary
// file in the same folder that is then renamed over the old sidecar, so that readers see the
// old or the new sidecar and never a part of one. A sidecar left empty is removed. Updates of
// one folder's sidecars are serialised across processes by a lock on the folder, so that two
// writers (say Finder information and a resource fork) never lose each other's change. A
// sidecar that can't be read is not touched and its status is returned; the item must exist.
OSErr UpdateSidecar(const std::string& itemPath, const std::function<void(Sidecar&)>& change);

// Writes a whole new sidecar for an item that was just created, replacing any sidecar an
// earlier item of that name left behind, readable or not.
OSErr ReplaceSidecar(const std::string& itemPath, const Sidecar& sidecar);

} // namespace AppleDouble
