#include "AgentLaunch.h"
#include "ProcessIsRunningWithBundleID.h"

#include "TondraMessages.h"

#include "CarbonCore/MacErrors.h"
#include "CoreFoundation/CFBundle.h"
#include "CoreFoundation/CFNotificationCenter.h"
#include "CoreFoundation/CFURL.h"
#include "LaunchServices/LSOpen.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// How long a launched agent gets to start observing its messages. A start takes well under a
// second on an idle machine, and several on a loaded one.
constexpr int kListeningDeadlineSeconds = 10;
constexpr auto kListeningPollInterval = std::chrono::milliseconds(20);

// The agent inside the plug-in's own bundle; null when either cannot be found.
CFURLRef copyAgentURL() {
    CFBundleRef plugIn = CFBundleGetBundleWithIdentifier(CFSTR("com.zindor.TondraCM"));
    if (!plugIn)
        return nullptr;
    return CFBundleCopyResourceURL(plugIn, CFSTR("TondraAgent"), CFSTR("app"), nullptr);
}

OSStatus launchAgent(CFURLRef agent, LSLaunchFlags flags) {
    LSLaunchURLSpec request = {agent, nullptr, nullptr, flags, nullptr};
    return LSOpenFromURLSpec(&request, nullptr);
}

// Whether an agent observes the message on this session's bus now: only such an agent hears a
// message posted now, as the bus keeps nothing for later.
Boolean agentListens(CFNotificationCenterRef center, CFStringRef name) {
    return _CFNotificationCenterIsObserved(center, name);
}

Boolean waitUntilAgentListens(CFNotificationCenterRef center, CFStringRef name) {
    Clock::time_point deadline = Clock::now() + std::chrono::seconds(kListeningDeadlineSeconds);
    while (!agentListens(center, name)) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kListeningPollInterval);
    }
    return true;
}

// The message is lost: the user's command does nothing, so the reason is at least printed, and
// answered to the host.
OSStatus reportNotSent(OSStatus status, const char* reason, CFStringRef name) {
    char text[256] = "";
    CFStringGetCString(name, text, sizeof text, kCFStringEncodingUTF8);
    std::printf("%s: %s not sent.\n", reason, text);
    return status;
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

OSStatus Agent_TickleForTarget(const FSRef* target, CFStringRef name) {
    CFNotificationCenterRef center = CFNotificationCenterGetDistributedCenter();
    if (!center)
        return reportNotSent(connectionInvalid, "No session bus to reach TondraAgent", name);
    if (!agentListens(center, name)) {
        if (!Agent_Launch())
            return reportNotSent(procNotFound, "Unable to launch TondraAgent", name);
        if (!waitUntilAgentListens(center, name)) {
            char reason[80];
            std::snprintf(reason, sizeof reason,
                          "TondraAgent did not start listening within %d seconds",
                          kListeningDeadlineSeconds);
            return reportNotSent(errAETimeout, reason, name);
        }
    }
    CFStringRef path = nullptr;
    if (target) {
        path = copyPath(target);
        if (!path)
            return fnfErr;
    }
    CFNotificationCenterPostNotification(center, name, path, nullptr, false);
    if (path)
        CFRelease(path);
    return noErr;
}

Boolean Agent_Launch() {
    CFURLRef agent = copyAgentURL();
    if (!agent)
        return false;
    OSStatus status = launchAgent(agent, kLSLaunchNoParams);
    CFRelease(agent);
    return status == noErr;
}

void Agent_StartIfNotRunning() {
    if (ProcessIsRunningWithBundleID(CFSTR(kTondraAgentBundleIDName), nullptr))
        return;
    CFURLRef agent = copyAgentURL();
    if (!agent)
        return;
    if (launchAgent(agent, kLSLaunchDefaults) != noErr)
        std::puts("Unable to launch TondraAgent.");
    CFRelease(agent);
}
