// A file reference carried in a descriptor the Finder answered with.
#pragma once

#include "AE/AEDataModel.h"
#include "CarbonCore/Files.h"

// Copies the reference out of a 'fsrf' descriptor; errAECorruptData when the descriptor does
// not hold exactly one reference, and ref is then untouched.
OSErr ReferenceDesc_GetFSRef(const AEDesc* desc, FSRef* ref);
