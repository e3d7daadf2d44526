// Which of the plug-in's commands a contextual click allows: what the analysis of the selection
// hands to the building of the menu. An empty set offers nothing at all.
#pragma once

#include "CarbonCore/MacTypes.h"

using CommandAvailability = UInt32;

inline constexpr CommandAvailability kAvailCut = 0x01;           // Cut and Move To
inline constexpr CommandAvailability kAvailCopy = 0x02;          // Copy and Copy To
inline constexpr CommandAvailability kAvailPaste = 0x04;         // Paste
inline constexpr CommandAvailability kAvailPasteAlias = 0x08;    // Paste Alias
inline constexpr CommandAvailability kAvailPasteSecurely = 0x10; // with kAvailPaste only
