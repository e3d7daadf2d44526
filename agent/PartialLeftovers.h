// What a copy leaves in a folder when the agent making it is killed midway: hidden partial
// items that no window shows. Each paste first sweeps its folder of those whose maker has
// ended, and records the folder among the latest pasted into, so that an agent starting anew
// sweeps them too: the folder a killed agent was pasting into may see no paste again. An item
// still being made, by another agent of another session too, stays.
//
// The record is an XML property list, an array of the folders' paths (the latest first), in a
// cache folder of the user's that is made for the owner alone; the file is the owner's alone.
#pragma once

#include "Cocoa/NSString.h"

namespace PartialLeftovers {

inline const NSString kPasteFoldersName = QStringLiteral("PasteFolders.plist");
// How many folders the record keeps.
constexpr int kRecordedFolders = 10;

// Records the folder first among the latest pasted into (a record that cannot be written is
// logged, and the sweep still runs), then sweeps it.
void sweepBeforePaste(const NSString& folder, const NSString& cacheFolder);

// Sweeps every folder of the record; a folder that is gone is passed over.
void sweepRecordedFolders(const NSString& cacheFolder);

} // namespace PartialLeftovers
