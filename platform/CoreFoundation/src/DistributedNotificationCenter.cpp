/*
 * Keeps the observers registered in this process and turns what arrives on a NotificationBus into
 * calls of their callbacks. Registering and removing tell the bus which names are wanted.
 * Dispatching drains the bus into a local list, then matches each notification against the
 * registrations and calls those that accept it. The mutex covers the bus and the list but is let
 * go before a callback runs, so a callback can come back into the center.
 */
#include "DistributedNotificationCenter.h"

#include "CoreFoundation/CFCppSupport.h"

#include <algorithm>
#include <chrono>

namespace CF {

DistributedCenter::DistributedCenter(std::unique_ptr<NotificationBus> bus) : mBus(std::move(bus)) {
    makeImmortal();
}

bool DistributedCenter::Observation::accepts(const WireNotification& notification) const {
    // An unset filter lets everything through. A set object filter also turns down a notification
    // that carries no object.
    return (!name || *name == notification.name) && (!object || object == notification.object);
}

void DistributedCenter::addObserver(const void* observer, CFNotificationCallback callback,
                                    std::optional<std::string> name,
                                    std::optional<std::string> object) {
    std::lock_guard lock(mMutex);
    // The bus comes first: when it refuses the name, nothing is recorded, so each stored
    // registration has a successful Observe behind it.
    if (!mBus->Observe(name))
        return;
    mObservations.push_back({mNextID++, observer, callback, std::move(name), std::move(object)});
}

void DistributedCenter::removeObserver(const void* observer, const std::optional<std::string>& name,
                                       const std::optional<std::string>& object) {
    std::lock_guard lock(mMutex);
    std::erase_if(mObservations, [&](const Observation& observation) {
        bool matches = observation.observer == observer && (!name || observation.name == name) &&
                       (!object || observation.object == object);
        // One Unobserve for each registration dropped, to balance the Observe made when it was
        // added.
        if (matches)
            mBus->Unobserve(observation.name);
        return matches;
    });
}

void DistributedCenter::post(const WireNotification& notification) {
    std::lock_guard lock(mMutex);
    mBus->Post(notification);
}

bool DistributedCenter::isObserved(const std::string& name) {
    std::lock_guard lock(mMutex);
    return mBus->IsObserved(name);
}

int DistributedCenter::fileDescriptor() const {
    std::lock_guard lock(mMutex);
    return mBus->FileDescriptor();
}

bool DistributedCenter::isConnected() const {
    std::lock_guard lock(mMutex);
    return mBus->IsConnected();
}

CFIndex DistributedCenter::dispatchPending() {
    std::vector<WireNotification> received;
    {
        std::lock_guard lock(mMutex);
        mBus->Receive(received);
    }
    CFIndex calls = 0;
    for (const WireNotification& notification : received)
        calls += deliver(notification);
    return calls;
}

CFIndex DistributedCenter::waitAndDispatch(CFTimeInterval timeout) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                    std::chrono::duration<double>(timeout));
    CFIndex calls = dispatchPending();
    // Notifications that no observer accepts leave calls at zero, so the wait goes on with what is
    // left of the timeout. The dispatch ahead of the loop means a zero timeout still polls once.
    while (calls == 0 && Clock::now() < deadline) {
        auto remaining =
            std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        {
            std::lock_guard lock(mMutex);
            // The deadline can pass between the loop's test and the subtraction; -5 microseconds
            // cast to uint64_t would become an immense wait, hence the floor of 0.
            mBus->Wait(static_cast<uint64_t>(std::max<int64_t>(remaining.count(), 0)));
        }
        calls = dispatchPending();
    }
    return calls;
}

CFIndex DistributedCenter::deliver(const WireNotification& notification) {
    std::vector<Observation> targets;
    {
        std::lock_guard lock(mMutex);
        // Works from a copy, because a callback may add or remove registrations and so move the
        // vector's elements. One added during the round is first considered for the next
        // notification.
        std::ranges::copy_if(mObservations, std::back_inserter(targets),
                             [&](const Observation& o) { return o.accepts(notification); });
    }
    if (targets.empty())
        return 0;
    CFRef<CFStringRef> name(CFStringCreateWithStdString(notification.name));
    CFRef<CFStringRef> object;
    if (notification.object)
        object.reset(CFStringCreateWithStdString(*notification.object));
    CFIndex calls = 0;
    for (const Observation& target : targets) {
        // An observer removed by an earlier call of this round is not called any more.
        if (!isRegistered(target.id))
            continue;
        target.callback(ref(), const_cast<void*>(target.observer), name.get(), object.get(),
                        nullptr);
        ++calls;
    }
    return calls;
}

bool DistributedCenter::isRegistered(UInt64 id) const {
    std::lock_guard lock(mMutex);
    return std::ranges::any_of(mObservations, [&](const Observation& o) { return o.id == id; });
}

CFNotificationCenterRef DistributedCenter::ref() const {
    return const_cast<CFNotificationCenterRef>(toRef<const __CFNotificationCenter*>(this));
}

} // namespace CF
