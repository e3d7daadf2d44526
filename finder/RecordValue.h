// One fixed-size value of a record (an object specifier's key form, class or index), coerced
// to the wanted type; nothing when it is missing or of another size.
#pragma once

#include "AE/AEDataModel.h"

#include <optional>

template <typename T>
std::optional<T> recordValue(const AEDesc& record, AEKeyword key, DescType type) {
    T value;
    DescType actualType;
    Size actualSize;
    if (AEGetKeyPtr(&record, key, type, &actualType, &value, sizeof value, &actualSize) != noErr ||
        actualSize != sizeof value)
        return std::nullopt;
    return value;
}
