// The signals by which the system asks a program to quit (SIGTERM, SIGINT, SIGHUP), turned into
// a call on the main thread's event loop.
#pragma once

#include <functional>

namespace TerminationSignals {

// Installs the handlers once; later calls only replace the callback.
void install(std::function<void()> onSignal);

} // namespace TerminationSignals
