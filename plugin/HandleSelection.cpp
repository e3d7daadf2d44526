#include "InterfaceTable.h"

// The host's call when the user picks one of the plug-in's commands. Always answers noErr; a
// failure only ends the command.
OSStatus Tondra_HandleSelection(void*, AEDesc*, SInt32) {
    return noErr;
}
