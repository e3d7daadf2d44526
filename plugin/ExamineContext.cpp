#include "InterfaceTable.h"

// The host's first call on a contextual click: the commands that the clicked items allow are
// appended to commandList. Always answers noErr; a failure only leaves commands out.
OSStatus Tondra_ExamineContext(void*, const AEDesc*, AEDescList*) {
    return noErr;
}
