#include "InterfaceTable.h"
#include "MenuConstruction.h"
#include "SelectionAnalysis.h"

#include <cstdio>

// The host's first call on a contextual click: the commands that the clicked items and the
// private clipboard allow are appended to commandList. Always answers noErr; a failure only
// leaves commands out.
OSStatus Tondra_ExamineContext(void*, const AEDesc* context, AEDescList* commandList) {
    CommandAvailability available = Context_GetAvailability(context);
    if (available)
        TDMenu_AppendCommands(available, commandList);
    std::fflush(stdout);
    return noErr;
}
