// The process's distributed notification center: the observers registered in this process,
// and the delivery of what the bus brings to them.
#pragma once

#include "CFRuntime.h"
#include "CoreFoundation/CFNotificationCenter.h"
#include "DistributedNotificationBus.h"

#include <mutex>

namespace CF {

class DistributedCenter final : public Object {
  public:
    explicit DistributedCenter(std::unique_ptr<NotificationBus> bus);

    TypeID typeID() const override { return TypeID::NotificationCenter; }

    void addObserver(const void* observer, CFNotificationCallback callback,
                     std::optional<std::string> name, std::optional<std::string> object);
    // A null name or object matches every registration of the observer.
    void removeObserver(const void* observer, const std::optional<std::string>& name,
                        const std::optional<std::string>& object);
    void post(const WireNotification& notification);
    bool isObserved(const std::string& name);

    int fileDescriptor() const;
    bool isConnected() const;
    CFIndex dispatchPending();
    CFIndex waitAndDispatch(CFTimeInterval timeout);

  private:
    struct Observation {
        UInt64 id;
        const void* observer;
        CFNotificationCallback callback;
        std::optional<std::string> name;
        std::optional<std::string> object;

        bool accepts(const WireNotification& notification) const;
    };

    CFIndex deliver(const WireNotification& notification);
    bool isRegistered(UInt64 id) const;
    CFNotificationCenterRef ref() const;

    // Guards everything below. Observer calls are made without it, so that they may add and
    // remove observers and post.
    mutable std::mutex mMutex;
    std::unique_ptr<NotificationBus> mBus;
    std::vector<Observation> mObservations;
    UInt64 mNextID{1};
};

} // namespace CF
