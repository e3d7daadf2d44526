// Who owns a well-known name on the bus: asked once, then kept right by the bus itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <systemd/sd-bus.h>

namespace AE {

struct NameOwner {
    pid_t pid;
    uid_t euid;
};

// The process that owns the name on the bus now, or none. The first question for a name asks
// the bus to signal every change of its owner (NameOwnerChanged), then asks for the owner; each
// later one reads the signals already sent, without waiting, and asks again only after the name
// changed hands. False when the bus cannot tell.
bool currentNameOwner(sd_bus* bus, const std::string& name, std::optional<NameOwner>& owner);

// A number for the owner the name has had since currentNameOwner last watched it, as far as
// the signals read so far tell (none are read here): it changes whenever the name changes
// hands, and is never given to another owner in this process. None when the bus is not
// signalling the name's changes, so that a change could go unseen.
std::optional<uint64_t> ownerStampOf(sd_bus* bus, const std::string& name);

} // namespace AE
