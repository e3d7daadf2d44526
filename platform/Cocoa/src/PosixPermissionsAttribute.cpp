/*
 * Reads the permission entry of an attribute dictionary, telling a missing entry (true, no value)
 * from one that is not a number (false).
 */
#include "PosixPermissionsAttribute.h"

bool PosixPermissionsAttribute(const NSDictionary& attributes,
                               std::optional<mode_t>& outPermissions) {
    outPermissions.reset();
    auto given = attributes.find(NSFilePosixPermissions);
    if (given == attributes.end())
        return true;
    bool isNumber = false;
    // The mask drops file type bits: 0100644 becomes 0644. A failed conversion leaves 0 here, so
    // callers must check the result before using the value.
    outPermissions = mode_t(given->toUInt(&isNumber) & 07777);
    return isNumber;
}
