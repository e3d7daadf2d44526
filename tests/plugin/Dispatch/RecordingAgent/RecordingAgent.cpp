// A stand-in for the agent in the dispatch tests. It carries the agent's bundle identifier, so
// the plug-in takes it for the agent; it observes the agent messages and writes a line for each
// to the file named by TONDRA_RECORDING_FILE, with the state of the private clipboard at that
// moment: "NAME<tab>OBJECT<tab>cut=0|1 items=N", OBJECT being "-" for none. It first writes
// "ready PID" once it observes, before anything is delivered, and ends by itself after a minute.
// TONDRA_RECORDING_START_DELAY, in seconds, makes it start observing that much later, as a slow
// start of the agent on a loaded machine.
#include "TondraClipboard.h"
#include "TondraMessages.h"

#include "CoreFoundation/CFCppSupport.h"
#include "CoreFoundation/CFNotificationCenter.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <unistd.h>

namespace {

void record(CFNotificationCenterRef, void* observer, CFStringRef name, const void* object,
            CFDictionaryRef) {
    auto* out = static_cast<std::FILE*>(observer);
    std::string objectText =
        object ? CFStringCopyStdString(static_cast<CFStringRef>(object)) : std::string("-");
    std::fprintf(out, "%s\t%s\tcut=%d items=%zu\n", CFStringCopyStdString(name).c_str(),
                 objectText.c_str(), Pasteboard_ContentsWereCut() ? 1 : 0,
                 Pasteboard_GetFiles(false).size());
    std::fflush(out);
}

} // namespace

int main() {
    const char* path = std::getenv("TONDRA_RECORDING_FILE");
    std::FILE* out = path ? std::fopen(path, "a") : nullptr;
    if (!out)
        return 2;
    if (const char* delay = std::getenv("TONDRA_RECORDING_START_DELAY"))
        std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(delay)));
    CFNotificationCenterRef center = CFNotificationCenterGetDistributedCenter();
    if (!center)
        return 1;
    for (CFStringRef name :
         {CFSTR(kTondraConfigureMessageName), CFSTR(kTondraCopyFilesMessageName),
          CFSTR(kTondraCopyToMessageName), CFSTR(kTondraLogCutMessageName),
          CFSTR(kTondraMakeAliasesMessageName), CFSTR(kTondraMoveFilesMessageName),
          CFSTR(kTondraMoveSecurelyMessageName), CFSTR(kTondraMoveToMessageName)})
        CFNotificationCenterAddObserver(center, out, record, name, nullptr,
                                        CFNotificationSuspensionBehaviorDeliverImmediately);
    std::fprintf(out, "ready %d\n", int(getpid()));
    std::fflush(out);

    std::time_t end = std::time(nullptr) + 60;
    while (std::time(nullptr) < end)
        _CFNotificationCenterWaitAndDispatch(center, 1.0);
    std::fclose(out);
    return 0;
}
