#include "NameOwners.h"

#include "BusNames.h"

#include <cerrno>
#include <map>

namespace AE {

namespace {

struct Watch {
    sd_bus_slot* match = nullptr;
    // Whether `owner` is the bus's last word; a new owner is asked for when next wanted.
    bool known = false;
    std::optional<NameOwner> owner;
    // Which owner the name has had since the bus last signalled a change (or since the watch was
    // made): never the same number for two owners, whether the watch was made again or not.
    uint64_t ownerStamp = 0;
    // Whether the bus signalled a change since the watch was made.
    bool changedHands = false;
};

uint64_t newOwnerStamp() {
    static uint64_t last = 0;
    return ++last;
}

// Per bus: a forked child opens a bus of its own, and the watches made on its parent's copy
// stay with that copy, unused.
std::map<sd_bus*, std::map<std::string, Watch>>& watches() {
    static std::map<sd_bus*, std::map<std::string, Watch>> all;
    return all;
}

int onOwnerChanged(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto* watch = static_cast<Watch*>(userdata);
    const char* name = nullptr;
    const char* oldOwner = nullptr;
    const char* newOwner = nullptr;
    bool read = sd_bus_message_read(message, "sss", &name, &oldOwner, &newOwner) >= 0;
    watch->ownerStamp = newOwnerStamp();
    watch->changedHands = true;
    watch->owner.reset();
    watch->known = read && !*newOwner;
    return 0;
}

bool askForOwner(sd_bus* bus, const std::string& name, Watch& watch) {
    sd_bus_creds* creds = nullptr;
    int r = sd_bus_get_name_creds(bus, name.c_str(), SD_BUS_CREDS_PID | SD_BUS_CREDS_EUID, &creds);
    if (r == -ENXIO) {
        watch.owner.reset();
        watch.known = true;
        return true;
    }
    if (r < 0)
        return false;
    NameOwner owner{};
    bool told = sd_bus_creds_get_pid(creds, &owner.pid) >= 0 &&
                sd_bus_creds_get_euid(creds, &owner.euid) >= 0;
    sd_bus_creds_unref(creds);
    if (!told)
        return false;
    watch.owner = owner;
    watch.known = true;
    return true;
}

// Gives up the watches of names whose owner has since gone, but `asked`'s. A process's own
// name goes for good when it quits, and a long-lived sender talks to many in turn; a name
// asked about again is watched afresh.
void forgetVacatedNames(std::map<std::string, Watch>& busWatches, const std::string& asked) {
    for (auto entry = busWatches.begin(); entry != busWatches.end();) {
        const Watch& watch = entry->second;
        bool vacated = watch.match && watch.known && !watch.owner && watch.changedHands;
        if (entry->first == asked || !vacated) {
            ++entry;
            continue;
        }
        sd_bus_slot_unref(watch.match);
        entry = busWatches.erase(entry);
    }
}

} // namespace

bool currentNameOwner(sd_bus* bus, const std::string& name, std::optional<NameOwner>& owner) {
    std::map<std::string, Watch>& busWatches = watches()[bus];
    Watch& watch = busWatches[name];
    if (watch.match) {
        int r = 0;
        while ((r = sd_bus_process(bus, nullptr)) > 0) {
        }
        if (r < 0)
            return false;
        forgetVacatedNames(busWatches, name);
    } else {
        // The watch first, then the question: a change in between is still signalled.
        if (sd_bus_add_match(bus, &watch.match, ownerChangedRule(name).c_str(), onOwnerChanged,
                             &watch) < 0)
            watch.match = nullptr;
        watch.known = false;
        watch.ownerStamp = newOwnerStamp();
    }
    if (!watch.known && !askForOwner(bus, name, watch))
        return false;
    owner = watch.owner;
    // Without a watch, nothing said is kept.
    if (!watch.match)
        watch.known = false;
    return true;
}

std::optional<uint64_t> ownerStampOf(sd_bus* bus, const std::string& name) {
    auto busWatches = watches().find(bus);
    if (busWatches == watches().end())
        return std::nullopt;
    auto watch = busWatches->second.find(name);
    if (watch == busWatches->second.end() || !watch->second.match)
        return std::nullopt;
    return watch->second.ownerStamp;
}

} // namespace AE
