// The settings of the system: keys of the agent's user-defaults domain ("com.zindor.TondraAgent"),
// which the plug-in reads too.
#pragma once

#include "Cocoa/NSString.h"

// Non-zero: the plug-in's commands sit in a submenu; 0: directly in the contextual menu.
inline const NSString kTondraShowSubmenuKey = QStringLiteral("ShowSubmenu");
// What the cut log does: 0 nothing, 1 and 2 list lost items in ShowFiles or TrashFiles.
inline const NSString kTondraCutBehaviorKey = QStringLiteral("CutBehavior");
// Idle minutes before the agent quits; 0 or less: it never quits by itself.
inline const NSString kTondraAgentLifeSpanKey = QStringLiteral("AgentLifeSpan");
// Not in the preferences window: seconds an operation runs before its progress window shows.
inline const NSString kTondraProgressDelayKey = QStringLiteral("ProgressWindowDelay");
