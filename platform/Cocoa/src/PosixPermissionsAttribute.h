// The permission bits that an attribute dictionary of the file manager asks for.
#pragma once

#include "Cocoa/NSFileManager.h"

#include <optional>
#include <sys/types.h>

// Sets outPermissions to the NSFilePosixPermissions of the attributes (the low twelve bits),
// or to nothing when they have none. false when the value is not a number.
bool PosixPermissionsAttribute(const NSDictionary& attributes,
                               std::optional<mode_t>& outPermissions);
