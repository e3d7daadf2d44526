// The agent messages: distributed notifications by which the plug-in asks the agent for an
// operation. Each name is the agent's bundle identifier, a dot and a verb. The four paste
// messages carry the destination folder's POSIX path as their object; the others carry none.
// Nothing is replied. The names are string literals, so that the plug-in can write
// CFSTR(kTondraMoveFilesMessageName) and the agent QStringLiteral(kTondraMoveFilesMessageName).
#pragma once

// The agent's bundle identifier: the identity of its process and its settings domain.
#define kTondraAgentBundleIDName "com.zindor.TondraAgent"

#define kTondraConfigureMessageName "com.zindor.TondraAgent.Configure"
#define kTondraCopyFilesMessageName "com.zindor.TondraAgent.CopyFiles"
#define kTondraCopyToMessageName "com.zindor.TondraAgent.CopyTo"
#define kTondraLogCutMessageName "com.zindor.TondraAgent.LogCut"
#define kTondraMakeAliasesMessageName "com.zindor.TondraAgent.MakeAliases"
#define kTondraMoveFilesMessageName "com.zindor.TondraAgent.MoveFiles"
#define kTondraMoveSecurelyMessageName "com.zindor.TondraAgent.MoveSecurely"
#define kTondraMoveToMessageName "com.zindor.TondraAgent.MoveTo"
