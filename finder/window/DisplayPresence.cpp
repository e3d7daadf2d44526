/*
 * Looks only at environment variables; one set to an empty string counts as unset.
 */
#include "DisplayPresence.h"

#include <cstdlib>

namespace {

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

} // namespace

bool displayIsPresent() {
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM");
}
