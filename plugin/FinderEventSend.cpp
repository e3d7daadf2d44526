/*
 * Sends an event synchronously, returning only after a reply or a failure.
 */
#include "FinderEvent.h"
#include "FinderQueries.h"

OSErr FinderEvent_Send(const AppleEvent* event, AppleEvent* reply) {
    return AESend(event, reply, kAEWaitReply, kAENormalPriority, kNoTimeOut, MyIdleFunction,
                  nullptr);
}
