// The modal sessions' side of the run loop's modes.
#pragma once

namespace RunLoopModes {

bool inModalMode();
// Modal sessions nest; the loop is back in the default mode when the outermost one ends.
void enterModalMode();
void leaveModalMode();

} // namespace RunLoopModes
