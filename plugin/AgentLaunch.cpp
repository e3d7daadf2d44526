#include "AgentLaunch.h"
#include "ProcessIsRunningWithBundleID.h"

#include "TondraMessages.h"

#include "CarbonCore/MacErrors.h"
#include "CoreFoundation/CFBundle.h"
#include "LaunchServices/LSOpen.h"

#include <cstdio>

namespace {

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

} // namespace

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
