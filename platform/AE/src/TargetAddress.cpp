#include "TargetAddress.h"

#include "BusNames.h"
#include "DescData.h"
#include "NameOwners.h"
#include "ProcessIdentity.h"
#include "ProcessTable.h"
#include "SenderBus.h"

#include "AE/ProcessSerialNumber.h"
#include "CarbonCore/MacErrors.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>

namespace AE {

namespace {

OSErr ownProcess(pid_t candidate, pid_t& pid) {
    // The caller's own pid passes without asking isOwnProcess.
    if (candidate == getpid() || isOwnProcess(candidate)) {
        pid = candidate;
        return noErr;
    }
    return procNotFound;
}

// The first process whose identity matches, looking at every one of the user's processes.
OSErr scanProcesses(const std::function<bool(const ProcessIdentity&)>& matches, pid_t& pid) {
    // Identifying a process answers nothing for one that is not the user's own.
    for (pid_t candidate : runningProcesses()) {
        auto identity = identifyProcess(candidate);
        if (identity && matches(*identity)) {
            pid = candidate;
            return noErr;
        }
    }
    return procNotFound;
}

// An owner of a name found to be one of the user's own processes: its stamp (NameOwners.h),
// and the process itself.
struct OwnOwner {
    uint64_t ownerStamp;
    pid_t pid;
    ProcessHandle process;
};

// Per bus, as the watches are: a forked child's bus watches afresh.
std::map<std::pair<sd_bus*, std::string>, OwnOwner>& ownOwners() {
    static std::map<std::pair<sd_bus*, std::string>, OwnOwner> all;
    return all;
}

// Whether the name's owner, `pid`, is one of the user's own processes. While the name has not
// changed hands its owner is the process found before, whose executable and session were read
// then; only whether it still runs is looked at again, as it keeps its name until the bus sees
// it gone (and when that cannot be told, it is read again). The process is held from before it
// is read, so that the one read is the one held.
bool ownerIsOwnProcess(sd_bus* bus, const std::string& name, pid_t pid) {
    std::optional<uint64_t> stamp = ownerStampOf(bus, name);
    auto known = ownOwners().find({bus, name});
    if (stamp && known != ownOwners().end() && known->second.ownerStamp == *stamp &&
        known->second.pid == pid && !known->second.process.hasEnded())
        return true;
    std::optional<ProcessHandle> process = ProcessHandle::open(pid);
    if (!isOwnProcess(pid))
        return false;
    if (stamp && process && !process->hasEnded())
        ownOwners().insert_or_assign({bus, name}, OwnOwner{*stamp, pid, std::move(*process)});
    return true;
}

// The process that owns the identity's name on the bus, which the bus keeps right as processes
// start, quit and restart (and tells as it changes). Only one of the user's own processes
// counts; a process the bus has not yet seen go is already not one.
OSErr askBusForOwner(sd_bus* bus, const std::string& name, pid_t& pid) {
    std::optional<NameOwner> owner;
    if (!currentNameOwner(bus, name, owner))
        return connectionInvalid;
    if (!owner || owner->euid != geteuid() || !ownerIsOwnProcess(bus, name, owner->pid))
        return procNotFound;
    pid = owner->pid;
    return noErr;
}

// The caller when it matches, before all others; then the process that handles events under
// the identity's name. Without a session bus (or for an identifier too long to be a name) the
// user's processes are looked at one by one, as the Process Manager lists them.
OSErr findProcess(const std::function<bool(const ProcessIdentity&)>& matches,
                  const std::optional<std::string>& serviceName, pid_t& pid) {
    auto self = callerIdentity();
    if (self && matches(*self)) {
        pid = getpid();
        return noErr;
    }
    sd_bus* bus = nullptr;
    if (!serviceName || !std::getenv("DBUS_SESSION_BUS_ADDRESS") || !(bus = senderBus()))
        return scanProcesses(matches, pid);
    return askBusForOwner(bus, *serviceName, pid);
}

} // namespace

OSErr resolveTarget(const AEAddressDesc& target, pid_t& pid) {
    Bytes data = dataOf(target);
    switch (target.descriptorType) {
    case typeProcessSerialNumber: {
        ProcessSerialNumber psn;
        if (data.size() != sizeof psn)
            return paramErr;
        std::memcpy(&psn, data.data(), sizeof psn);
        if (psn.highLongOfPSN != 0)
            return procNotFound;
        if (psn.lowLongOfPSN == kCurrentProcess)
            return ownProcess(getpid(), pid);
        return ownProcess(static_cast<pid_t>(psn.lowLongOfPSN), pid);
    }
    case typeKernelProcessID: {
        SInt32 candidate;
        if (data.size() != sizeof candidate)
            return paramErr;
        std::memcpy(&candidate, data.data(), sizeof candidate);
        return ownProcess(candidate, pid);
    }
    case typeApplSignature: {
        OSType signature;
        if (data.size() != sizeof signature)
            return paramErr;
        std::memcpy(&signature, data.data(), sizeof signature);
        return findProcess(
            [&](const ProcessIdentity& identity) {
                return codeFromText(identity.signature) == signature;
            },
            signatureServiceName(signature), pid);
    }
    case typeApplicationBundleID: {
        std::string identifier(data.begin(), data.end());
        if (identifier.empty())
            return paramErr;
        return findProcess(
            [&](const ProcessIdentity& identity) {
                return identity.bundleIdentifier == identifier;
            },
            bundleServiceName(identifier), pid);
    }
    default:
        return errAEUnknownAddressType;
    }
}

} // namespace AE
