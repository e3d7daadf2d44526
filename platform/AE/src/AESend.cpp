// Sending an event: in-process delivery to the installed handler, or the road to another
// process.
#include "AE/AppleEvents.h"

#include "DescData.h"
#include "Dispatch.h"
#include "RemoteTransport.h"
#include "TargetAddress.h"

#include "CarbonCore/MacErrors.h"

#include <unistd.h>

using namespace AE;

namespace {

// The answer to an in-process event with kAEQueueReply goes to the answer handler, as a
// reply from another process would.
void deliverQueuedReply(AppleEvent& answer) {
    AppleEvent none = nullDescriptor();
    dispatchEvent(answer, none);
}

OSErr sendToCurrentProcess(const AppleEvent& event, AppleEvent& reply, AESendMode replyMode) {
    AppleEvent answer = nullDescriptor();
    if (replyMode != kAENoReply) {
        if (OSErr status = makeReplyEvent(event, answer))
            return status;
    }
    OSErr handled = dispatchEvent(event, answer);
    if (replyMode == kAEWaitReply)
        reply = answer;
    else if (replyMode == kAEQueueReply)
        deliverQueuedReply(answer);
    if (replyMode != kAEWaitReply)
        AEDisposeDesc(&answer);
    // The handler's own failure is the reply's business; only an event nobody took fails the
    // send itself.
    return handled == errAEEventNotHandled ? handled : noErr;
}

} // namespace

OSErr AEFindTarget(const AEAddressDesc* target) {
    if (!target)
        return paramErr;
    pid_t pid = 0;
    return resolveTarget(*target, pid);
}

OSErr AESend(const AppleEvent* event, AppleEvent* reply, AESendMode sendMode, AESendPriority,
             SInt32 timeOutInTicks, AEIdleUPP idleProc, AEFilterUPP) {
    if (!event || !reply)
        return paramErr;
    *reply = nullDescriptor();
    AESendMode replyMode = sendMode & kAEReplyModeMask;
    if (replyMode == 0)
        return errAEUnknownSendMode;
    if (event->descriptorType != typeAppleEvent)
        return errAENotAppleEvent;
    AEAddressDesc target;
    if (OSErr status = AEGetAttributeDesc(event, keyAddressAttr, typeWildCard, &target))
        return status == errAEDescNotFound ? errAEUnknownAddressType : status;
    pid_t pid = 0;
    OSErr status = resolveTarget(target, pid);
    AEDisposeDesc(&target);
    if (status)
        return status;
    if (pid == getpid())
        return sendToCurrentProcess(*event, *reply, replyMode);
    return sendToOtherProcess(*event, pid, *reply, sendMode, timeOutInTicks, idleProc);
}
