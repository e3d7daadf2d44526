// Notification centers. The distributed center carries notifications between the processes of
// one user: a notification posted by name reaches every process that observes that name at
// the time, its object (a string, or none) unchanged. Nothing is kept for processes that start
// observing later, and nothing is replied.
//
// Received notifications are delivered by the process's own loop: watch the descriptor of
// _CFNotificationCenterGetFileDescriptor and call _CFNotificationCenterDispatchPending when it
// becomes readable, and after adding observers or posting (either can leave notifications read
// but not yet delivered).
#pragma once

#include "CoreFoundation/CFDate.h"
#include "CoreFoundation/CFDictionary.h"

struct __CFNotificationCenter;
using CFNotificationCenterRef = __CFNotificationCenter*;

using CFNotificationCallback = void (*)(CFNotificationCenterRef center, void* observer,
                                        CFStringRef name, const void* object,
                                        CFDictionaryRef userInfo);

enum CFNotificationSuspensionBehavior : CFIndex {
    CFNotificationSuspensionBehaviorDrop = 1,
    CFNotificationSuspensionBehaviorCoalesce = 2,
    CFNotificationSuspensionBehaviorHold = 3,
    CFNotificationSuspensionBehaviorDeliverImmediately = 4,
};

// The process's distributed center, connected to the user's session bus on first use; null when
// no session bus can be reached (a later call tries again). Not to be released.
CFNotificationCenterRef CFNotificationCenterGetDistributedCenter();

// Calls callBack for each notification named name (any name when null) whose object equals
// object (any object when null). The distributed center accepts only strings as objects.
// Processes are never suspended here, so every suspension behavior delivers at once.
void CFNotificationCenterAddObserver(CFNotificationCenterRef center, const void* observer,
                                     CFNotificationCallback callBack, CFStringRef name,
                                     const void* object,
                                     CFNotificationSuspensionBehavior suspensionBehavior);

// Removes observer's registrations for name and object; a null name or object matches every
// registration of the observer.
void CFNotificationCenterRemoveObserver(CFNotificationCenterRef center, const void* observer,
                                        CFStringRef name, const void* object);
void CFNotificationCenterRemoveEveryObserver(CFNotificationCenterRef center, const void* observer);

// Sends name with object (a string or null) to every observing process, this one included.
// The distributed center carries no user information: a notification with userInfo, with an
// object that is not a string, or with a name or object holding a NUL character is not posted,
// and a line on standard error says why. Notifications always leave at once.
void CFNotificationCenterPostNotification(CFNotificationCenterRef center, CFStringRef name,
                                          const void* object, CFDictionaryRef userInfo,
                                          Boolean deliverImmediately);

// Whether a process on the center's bus (the user's processes of this login session) observes
// the notifications named name at this moment, by that name: observers of every name do not
// count.
// A process counts from the return of its CFNotificationCenterAddObserver until the removal of
// its last observer of the name, or its end. Lets a poster make sure that it will be heard,
// since nothing is kept for processes that observe later.
Boolean _CFNotificationCenterIsObserved(CFNotificationCenterRef center, CFStringRef name);

// The descriptor that becomes readable when notifications arrive; -1 for a center without one.
int _CFNotificationCenterGetFileDescriptor(CFNotificationCenterRef center);

// Whether the center is still connected to its session bus: false once the bus has gone away,
// which it does when its login session ends. Nothing reaches the process any more then, and
// nothing it posts reaches anyone; its descriptor is closed.
Boolean _CFNotificationCenterIsConnected(CFNotificationCenterRef center);

// Delivers every notification that has arrived, without waiting. Answers how many observer
// calls were made.
CFIndex _CFNotificationCenterDispatchPending(CFNotificationCenterRef center);

// Waits up to timeout seconds for notifications and delivers them; returns as soon as at least
// one observer call was made. Answers how many were made.
CFIndex _CFNotificationCenterWaitAndDispatch(CFNotificationCenterRef center,
                                             CFTimeInterval timeout);
