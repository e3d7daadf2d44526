#include "TargetAddress.h"

#include "DescData.h"

#include "AE/ProcessSerialNumber.h"

#include <cstring>
#include <unistd.h>

namespace AE {

bool addressesCurrentProcess(const AEAddressDesc& target) {
    Bytes data = dataOf(target);
    UInt32 ownPID = static_cast<UInt32>(getpid());
    switch (target.descriptorType) {
    case typeProcessSerialNumber: {
        ProcessSerialNumber psn;
        if (data.size() != sizeof psn)
            return false;
        std::memcpy(&psn, data.data(), sizeof psn);
        return psn.highLongOfPSN == 0 &&
               (psn.lowLongOfPSN == kCurrentProcess || psn.lowLongOfPSN == ownPID);
    }
    case typeKernelProcessID: {
        SInt32 pid;
        if (data.size() != sizeof pid)
            return false;
        std::memcpy(&pid, data.data(), sizeof pid);
        return static_cast<UInt32>(pid) == ownPID;
    }
    default:
        return false;
    }
}

} // namespace AE
