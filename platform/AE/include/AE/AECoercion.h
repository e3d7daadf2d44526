// Installing coercions between descriptor types.
//
// Higher layers teach the Apple Event Manager the types it cannot know by itself (file
// references from aliases and URLs). A registered coercion is consulted before the built-in
// ones, for exactly its pair of types; registering a pair again replaces the earlier one.
#pragma once

#include "AE/AEDataModel.h"

#include <functional>

// Fills result (which starts as the null descriptor) with the value of from as toType, or
// returns a status, errAECoercionFail when the value cannot be expressed.
using AECoercionFunction =
    std::function<OSErr(const AEDesc& from, DescType toType, AEDesc* result)>;

void AERegisterCoercion(DescType fromType, DescType toType, AECoercionFunction coercion);
void AEUnregisterCoercion(DescType fromType, DescType toType);
