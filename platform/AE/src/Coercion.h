// Coercion inside the Apple Event Manager.
#pragma once

#include "DescData.h"

namespace AE {

// The value of `from` as toType in a new descriptor: identity and typeWildCard copy, then the
// registered coercions, then the built-in ones. errAECoercionFail when none applies.
OSErr coerce(const AEDesc& from, DescType toType, AEDesc& result);

// The built-in coercions alone; errAECoercionFail when none applies.
OSErr coerceBuiltIn(const AEDesc& from, DescType toType, AEDesc& result);

} // namespace AE
