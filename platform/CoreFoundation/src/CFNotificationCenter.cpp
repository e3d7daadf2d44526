// The distributed notification center's C interface.
#include "CoreFoundation/CFNotificationCenter.h"

#include "DistributedNotificationCenter.h"

#include "CoreFoundation/CFCppSupport.h"

#include <cstdio>

namespace {

// The cast drops the const that as() puts on its result; callers check for null before using the
// center.
CF::DistributedCenter* center(CFNotificationCenterRef ref) {
    return const_cast<CF::DistributedCenter*>(
        CF::as<CF::DistributedCenter>(static_cast<CFTypeRef>(ref), CF::TypeID::NotificationCenter));
}

// Null counts as not a string, so callers for whom null is allowed test for it before calling
// this.
bool isString(const void* object) {
    return object && CFGetTypeID(object) == CFStringGetTypeID();
}

// Text the bus can carry: UTF-8 without NUL characters.
std::optional<std::string> wireText(CFStringRef string) {
    std::string text = CFStringCopyStdString(string);
    if (text.find('\0') != std::string::npos)
        return std::nullopt;
    return text;
}

// Keeps a null reference (nullopt) distinct from an empty string. Unlike wireText, it does not
// reject NUL characters.
std::optional<std::string> optionalText(CFStringRef string) {
    if (!string)
        return std::nullopt;
    return CFStringCopyStdString(string);
}

} // namespace

CFNotificationCenterRef CFNotificationCenterGetDistributedCenter() {
    static std::mutex mutex;
    static CF::DistributedCenter* distributed = nullptr;
    std::lock_guard lock(mutex);
    // The center is created once and shared by later callers. If connecting fails nothing is
    // stored, so the next call tries again; the lock keeps two threads from each creating a
    // center.
    if (!distributed) {
        std::unique_ptr<NotificationBus> bus = NotificationBus::Connect();
        if (!bus)
            return nullptr;
        distributed = new CF::DistributedCenter(std::move(bus));
    }
    return const_cast<CFNotificationCenterRef>(
        CF::toRef<const __CFNotificationCenter*>(distributed));
}

// The suspension behavior is ignored. A null name or object is accepted and passed on as nullopt,
// while a missing callback or a name that is not a string ends the call without a message.
void CFNotificationCenterAddObserver(CFNotificationCenterRef ref, const void* observer,
                                     CFNotificationCallback callBack, CFStringRef name,
                                     const void* object, CFNotificationSuspensionBehavior) {
    CF::DistributedCenter* c = center(ref);
    if (!c || !callBack || (name && !isString(name)))
        return;
    if (object && !isString(object)) {
        std::fputs("CFNotificationCenterAddObserver: a distributed notification's object is a "
                   "string; observer not added\n",
                   stderr);
        return;
    }
    c->addObserver(observer, callBack, optionalText(name),
                   optionalText(static_cast<CFStringRef>(object)));
}

void CFNotificationCenterRemoveObserver(CFNotificationCenterRef ref, const void* observer,
                                        CFStringRef name, const void* object) {
    CF::DistributedCenter* c = center(ref);
    // A filter of the wrong type stops the call instead of being treated as null, which would
    // widen the removal to observers the caller did not mean.
    if (!c || (name && !isString(name)) || (object && !isString(object)))
        return;
    c->removeObserver(observer, optionalText(name), optionalText(static_cast<CFStringRef>(object)));
}

void CFNotificationCenterRemoveEveryObserver(CFNotificationCenterRef ref, const void* observer) {
    // Same as CFNotificationCenterRemoveObserver with a null name and a null object.
    if (CF::DistributedCenter* c = center(ref))
        c->removeObserver(observer, std::nullopt, std::nullopt);
}

// The last argument is ignored. A notification that cannot be carried whole is refused with a
// message rather than posted in part.
void CFNotificationCenterPostNotification(CFNotificationCenterRef ref, CFStringRef name,
                                          const void* object, CFDictionaryRef userInfo, Boolean) {
    CF::DistributedCenter* c = center(ref);
    if (!c || !isString(name))
        return;
    const char* refusal = nullptr;
    std::optional<std::string> wireName = wireText(name);
    std::optional<std::string> wireObject;
    // The order matters: the object's type is checked before it is cast, and the last test also
    // fills wireObject. When no branch is taken, wireName is known to hold a value, so it can be
    // dereferenced below. Only the first reason found is reported.
    if (userInfo)
        refusal = "user information is not carried";
    else if (object && !isString(object))
        refusal = "the object is not a string";
    else if (!wireName || (object && !(wireObject = wireText(static_cast<CFStringRef>(object)))))
        refusal = "a NUL character cannot be carried";
    if (refusal) {
        std::fprintf(stderr, "CFNotificationCenterPostNotification: %s; not posted\n", refusal);
        return;
    }
    // wireObject is still nullopt here when the caller gave no object.
    c->post({*wireName, wireObject});
}

Boolean _CFNotificationCenterIsObserved(CFNotificationCenterRef ref, CFStringRef name) {
    CF::DistributedCenter* c = center(ref);
    if (!c || !isString(name))
        return false;
    return c->isObserved(CFStringCopyStdString(name));
}

// Returns -1 without a center, so callers must check before polling the descriptor.
int _CFNotificationCenterGetFileDescriptor(CFNotificationCenterRef ref) {
    CF::DistributedCenter* c = center(ref);
    return c ? c->fileDescriptor() : -1;
}

Boolean _CFNotificationCenterIsConnected(CFNotificationCenterRef ref) {
    CF::DistributedCenter* c = center(ref);
    return c && c->isConnected();
}

CFIndex _CFNotificationCenterDispatchPending(CFNotificationCenterRef ref) {
    CF::DistributedCenter* c = center(ref);
    return c ? c->dispatchPending() : 0;
}

// Without a center this returns 0 at once and does not wait for the timeout.
CFIndex _CFNotificationCenterWaitAndDispatch(CFNotificationCenterRef ref, CFTimeInterval timeout) {
    CF::DistributedCenter* c = center(ref);
    return c ? c->waitAndDispatch(timeout) : 0;
}
