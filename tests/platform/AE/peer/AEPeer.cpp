// A process that answers test events from its own event loop, for the tests of events that
// cross processes. Prints "ready" once it is reachable.
#include "AE/AETransport.h"
#include "AE/AppleEvents.h"
#include "CarbonCore/MacErrors.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr AEEventClass kTestClass = 'Test';

OSErr echo(const AppleEvent* event, AppleEvent* reply, SRefCon) {
    AEDesc direct;
    if (OSErr status = AEGetParamDesc(event, keyDirectObject, typeWildCard, &direct))
        return status;
    OSErr status = AEPutParamDesc(reply, keyDirectObject, &direct);
    AEDisposeDesc(&direct);
    return status;
}

OSErr fail(const AppleEvent*, AppleEvent*, SRefCon) {
    return fnfErr;
}

// Waits the milliseconds of its direct object, then answers them.
OSErr slow(const AppleEvent* event, AppleEvent* reply, SRefCon) {
    SInt32 milliseconds = 0;
    AEGetParamPtr(event, keyDirectObject, typeSInt32, nullptr, &milliseconds, 4, nullptr);
    usleep(static_cast<useconds_t>(milliseconds) * 1000);
    return AEPutParamPtr(reply, keyDirectObject, typeSInt32, &milliseconds, 4);
}

// Answers the sender's process ID as the transport reported it.
OSErr sender(const AppleEvent* event, AppleEvent* reply, SRefCon) {
    SInt32 pid = 0;
    if (OSErr status =
            AEGetAttributePtr(event, keySenderPIDAttr, typeSInt32, nullptr, &pid, 4, nullptr))
        return status;
    return AEPutParamPtr(reply, keyDirectObject, typeSInt32, &pid, 4);
}

// Answers the peer's own process ID, so that a test learns which process an address reached.
OSErr self(const AppleEvent*, AppleEvent* reply, SRefCon) {
    SInt32 pid = getpid();
    return AEPutParamPtr(reply, keyDirectObject, typeSInt32, &pid, 4);
}

// Leaves without answering, as a crashing target would.
OSErr vanish(const AppleEvent*, AppleEvent*, SRefCon) {
    _exit(0);
}

// Leaves, while a child it forks keeps its connection to the bus open for a few seconds: its
// names stay owned, by a connection whose process is gone.
OSErr vanishLeavingConnection(const AppleEvent*, AppleEvent*, SRefCon) {
    if (fork() == 0) {
        // Nothing but the connection: whoever reads the peer's output sees it end now.
        int nothing = open("/dev/null", O_RDWR);
        for (int standard = 0; standard <= 2; ++standard)
            dup2(nothing, standard);
        sleep(2);
        _exit(0);
    }
    _exit(0);
}

OSErr quit(const AppleEvent*, AppleEvent*, SRefCon) {
    AEStopEventLoop();
    return noErr;
}

} // namespace

int main() {
    AEInstallEventHandler(kTestClass, 'echo', echo, nullptr, false);
    AEInstallEventHandler(kTestClass, 'fail', fail, nullptr, false);
    AEInstallEventHandler(kTestClass, 'slow', slow, nullptr, false);
    AEInstallEventHandler(kTestClass, 'spid', sender, nullptr, false);
    AEInstallEventHandler(kTestClass, 'mpid', self, nullptr, false);
    AEInstallEventHandler(kTestClass, 'exit', vanish, nullptr, false);
    AEInstallEventHandler(kTestClass, 'orph', vanishLeavingConnection, nullptr, false);
    AEInstallEventHandler(kTestClass, 'quit', quit, nullptr, false);
    if (AEGetTransportFileDescriptor() < 0)
        return 2;
    std::puts("ready");
    std::fflush(stdout);
    return AERunEventLoop() == noErr ? 0 : 1;
}
