// The coercions that higher layers registered, by pair of types.
#pragma once

#include "AE/AECoercion.h"

#include <optional>

namespace AE {

std::optional<AECoercionFunction> registeredCoercion(DescType fromType, DescType toType);

} // namespace AE
