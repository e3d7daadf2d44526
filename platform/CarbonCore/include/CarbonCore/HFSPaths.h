// HFS paths ("Volume:folder:file"), the colon-separated form in which the Finder names items,
// for the POSIX paths of this system, and back.
//
// The first component is the volume's name (see FSGetVolumeInfo); the others are the names of
// the path's components below the volume's mount point in their HFS form, where ':' and '/'
// trade places, since ':' separates HFS components. A volume's root folder is "Volume:";
// other folders carry no trailing ':', though one is accepted on input.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The HFS path of an absolute POSIX path, which needs not exist. Repeated and trailing '/' are
// ignored; relative paths, "." and ".." components give nothing.
std::optional<std::string> HFSPathFromPOSIXPath(std::string_view posixPath);

// The POSIX path of an HFS path; nothing when the volume is unknown or the path is relative
// (starts with ':') or names a parent ("::").
std::optional<std::string> POSIXPathFromHFSPath(std::string_view hfsPath);

// One name in the other form: ':' and '/' swapped.
std::string HFSNameFromPOSIXName(std::string_view posixName);
std::string POSIXNameFromHFSName(std::string_view hfsName);
