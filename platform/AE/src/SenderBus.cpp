#include "SenderBus.h"

#include <unistd.h>

namespace AE {

sd_bus* senderBus() {
    static sd_bus* bus = nullptr;
    static pid_t owner = 0;
    if (owner != getpid()) {
        owner = getpid();
        bus = nullptr;
        if (sd_bus_open_user(&bus) < 0)
            bus = nullptr;
    }
    return bus;
}

} // namespace AE
