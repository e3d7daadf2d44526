// The destination of a paste: the single item of a contextual click.
#pragma once

#include "AE/AEDataModel.h"
#include "CarbonCore/Files.h"

// Fills destination with the file reference of the context's only item and answers noErr.
// A context that is not a list of exactly one item answers paramErr and leaves destination
// untouched; a list that cannot be counted or whose item is no file answers that failure.
OSErr Context_ExtractTargetFolder(const AEDesc* context, FSRef* destination);
