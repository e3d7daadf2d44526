// Coercions of file descriptors ('alis', 'furl') to file references ('fsrf').
#pragma once

#include "DescData.h"

namespace AE {

bool isFileReferenceCoercion(DescType fromType, DescType toType);

// The file reference of the item that from names: fnfErr when it no longer exists, the Alias
// Manager's status for a damaged alias record.
OSErr coerceToFileReference(const AEDesc& from, AEDesc& result);

} // namespace AE
