// Events of the Finder's own suite that this platform sends or answers.
#pragma once

#include "AE/AEDataModel.h"

inline constexpr AEEventClass kAEFinderSuite = 'fndr';
// "update": the direct object (a file URL, file reference or alias) names an item whose
// contents or attributes changed; the Finder shows it afresh wherever it shows it.
inline constexpr AEEventID kAESync = 'fupd';
