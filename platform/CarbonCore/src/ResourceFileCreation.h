// Creating a file together with an empty resource fork (FSCreateResFile).
#pragma once

#include "CarbonCore/Files.h"

#include <string_view>

// Creates the data file and its sidecar with an empty resource map; on any failure after the
// data file was made, removes what it made. dupFNErr when an item of that name exists.
OSErr CreateResourceFile(const FSRef& parentRef, std::u16string_view hfsName,
                         FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo,
                         FSRef* newRef);
