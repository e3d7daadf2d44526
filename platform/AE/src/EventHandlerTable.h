// The installed Apple Event handlers.
#pragma once

#include "AE/AppleEvents.h"

#include <optional>

namespace AE {

struct InstalledHandler {
    AEEventHandlerUPP handler;
    SRefCon refcon;
};

// The handler for an event: application handlers before system ones, an exact pair before
// a wildcard class or ID.
std::optional<InstalledHandler> handlerFor(AEEventClass eventClass, AEEventID eventID);

} // namespace AE
