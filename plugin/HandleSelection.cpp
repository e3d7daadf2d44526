#include "AgentLaunch.h"
#include "ContextExtractTargetFolder.h"
#include "InterfaceTable.h"

#include "TondraClipboard.h"
#include "TondraCommands.h"
#include "TondraMessages.h"

#include "CarbonCore/MacErrors.h"

#include <cstdio>

namespace {

// Paste, Paste Securely and Paste Alias: the message goes to the context's single item, or to
// the folder it leads to when it is a symbolic link. A context that has no such item is no
// paste the menu offered, and ends the command quietly.
OSStatus pasteInto(const AEDesc* context, CFStringRef name) {
    FSRef destination = {};
    if (Context_ExtractPasteFolder(context, &destination) != noErr)
        return noErr;
    return Agent_TickleForTarget(&destination, name);
}

} // namespace

// The host's call when the user picks one of the plug-in's commands: the items are recorded on
// the private clipboard or the destination is taken from the context, and the agent is asked
// to do the work. Answers noErr, or, when the agent's message could not be handed on, the
// reason (Agent_TickleForTarget): the Finder pays no heed to it, a host that can tell its user
// does. Any other failure only ends the command.
OSStatus Tondra_HandleSelection(void*, AEDesc* context, SInt32 commandID) {
    OSStatus status = noErr;
    switch (commandID) {
    case kTondraCmdCut:
    case kTondraCmdCopy:
        Context_StoreInPasteboard(context, commandID);
        Agent_StartIfNotRunning();
        break;
    case kTondraCmdPaste:
        status =
            pasteInto(context, Pasteboard_ContentsWereCut() ? CFSTR(kTondraMoveFilesMessageName)
                                                            : CFSTR(kTondraCopyFilesMessageName));
        break;
    case kTondraCmdPasteSecurely:
        status = pasteInto(context, CFSTR(kTondraMoveSecurelyMessageName));
        break;
    case kTondraCmdPasteAlias:
        status = pasteInto(context, CFSTR(kTondraMakeAliasesMessageName));
        break;
    case kTondraCmdMoveTo:
        Context_StoreInPasteboard(context, commandID);
        status = Agent_TickleForTarget(nullptr, CFSTR(kTondraMoveToMessageName));
        break;
    case kTondraCmdCopyTo:
        Context_StoreInPasteboard(context, commandID);
        status = Agent_TickleForTarget(nullptr, CFSTR(kTondraCopyToMessageName));
        break;
    case kTondraCmdPreferences:
        status = Agent_TickleForTarget(nullptr, CFSTR(kTondraConfigureMessageName));
        break;
    default:
        break;
    }
    std::fflush(stdout);
    return status;
}
