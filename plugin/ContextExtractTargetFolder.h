// The destination of a paste: the single item of a contextual click.
#pragma once

#include "AE/AEDataModel.h"
#include "CarbonCore/Files.h"

// Fills destination with the file reference of the context's only item and answers noErr.
// A context that is not a list of exactly one item answers paramErr and leaves destination
// untouched; a list that cannot be counted or whose item is no file answers that failure.
OSErr Context_ExtractTargetFolder(const AEDesc* context, FSRef* destination);

// The folder a paste on the context goes into: the context's only item or, when that item is
// a symbolic link that leads to a folder, that folder. A link clicked is cut, copied and erased
// as itself; a paste on it goes where it leads, as a drop on it would. Fails as
// Context_ExtractTargetFolder does.
OSErr Context_ExtractPasteFolder(const AEDesc* context, FSRef* folder);

// Whether the item is a symbolic link that leads to a folder; folder then refers to the folder.
bool Link_GetFolder(const FSRef& item, FSRef* folder);
