#include "AgentLaunch.h"
#include "ProcessIsRunningWithBundleID.h"

#include "TondraMessages.h"

#include "CoreFoundation/CFNotificationCenter.h"
#include "CoreFoundation/CFURL.h"

#include <unistd.h>

namespace {

// How long a freshly launched agent gets to start observing its messages.
constexpr unsigned kLaunchWaitSeconds = 2;

Boolean agentIsRunning() {
    return ProcessIsRunningWithBundleID(CFSTR(kTondraAgentBundleIDName), nullptr);
}

// The POSIX path of the reference; null when it cannot be made.
CFStringRef copyPath(const FSRef* target) {
    CFURLRef url = CFURLCreateFromFSRef(nullptr, target);
    if (!url)
        return nullptr;
    CFStringRef path = CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle);
    CFRelease(url);
    return path;
}

} // namespace

void Agent_TickleForTarget(const FSRef* target, CFStringRef name) {
    if (!agentIsRunning()) {
        Agent_Launch();
        sleep(kLaunchWaitSeconds);
    }
    if (!agentIsRunning())
        return;
    CFNotificationCenterRef center = CFNotificationCenterGetDistributedCenter();
    if (!center)
        return;
    CFStringRef path = nullptr;
    if (target) {
        path = copyPath(target);
        if (!path)
            return;
    }
    CFNotificationCenterPostNotification(center, name, path, nullptr, false);
    if (path)
        CFRelease(path);
}
