// The IDs of the plug-in's commands, as the host hands them back when one is chosen.
#pragma once

#include "CarbonCore/MacTypes.h"

inline constexpr SInt32 kTondraCmdCut = 1001;
inline constexpr SInt32 kTondraCmdCopy = 1002;
inline constexpr SInt32 kTondraCmdPaste = 1003;
inline constexpr SInt32 kTondraCmdPasteSecurely = 1004;
inline constexpr SInt32 kTondraCmdPasteAlias = 1005;
inline constexpr SInt32 kTondraCmdMoveTo = 1006;
inline constexpr SInt32 kTondraCmdCopyTo = 1007;
inline constexpr SInt32 kTondraCmdPreferences = 1009;
