/*
 * Turns an address descriptor into a pid in one of two ways. Serial numbers and kernel process IDs
 * already carry a pid, which ownProcess only has to accept or refuse; signatures and bundle
 * identifiers go to findProcess, which tests the caller and then the running processes. The output
 * pid is written only on success, so the status must be checked before it is used.
 */
#include "TargetAddress.h"

#include "DescData.h"
#include "ProcessIdentity.h"
#include "ProcessTable.h"

#include "AE/ProcessSerialNumber.h"
#include "CarbonCore/MacErrors.h"

#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>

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

// The first process (the caller before all others) whose identity matches.
OSErr findProcess(const std::function<bool(const ProcessIdentity&)>& matches, pid_t& pid) {
    auto self = identifyProcess(getpid());
    if (self && matches(*self)) {
        pid = getpid();
        return noErr;
    }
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

} // namespace

OSErr resolveTarget(const AEAddressDesc& target, pid_t& pid) {
    Bytes data = dataOf(target);
    switch (target.descriptorType) {
    case typeProcessSerialNumber: {
        ProcessSerialNumber psn;
        // The exact size is required first, so that the copy can't read past the end of short
        // data.
        if (data.size() != sizeof psn)
            return paramErr;
        std::memcpy(&psn, data.data(), sizeof psn);
        if (psn.highLongOfPSN != 0)
            return procNotFound;
        // Tested before the cast below, which takes the low half as a pid: {0, 4242} means pid
        // 4242.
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
            pid);
    }
    case typeApplicationBundleID: {
        std::string identifier(data.begin(), data.end());
        // An empty identifier would equal an empty bundleIdentifier and so could pick an unrelated
        // process.
        if (identifier.empty())
            return paramErr;
        return findProcess(
            [&](const ProcessIdentity& identity) {
                return identity.bundleIdentifier == identifier;
            },
            pid);
    }
    default:
        return errAEUnknownAddressType;
    }
}

} // namespace AE
