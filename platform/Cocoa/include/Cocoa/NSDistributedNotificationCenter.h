// The distributed notification center: notifications between the processes of the user, by
// name, with a string object or none (see CoreFoundation/CFNotificationCenter.h for what the
// transport promises).
//
// Observers receive their selector with the NSNotification as its only argument, on the main
// run loop in the default mode: a notification that arrives while a modal session runs waits
// until it has ended. Observers are not kept alive by the center; one that is gone is not
// messaged.
//
// When the session bus goes away, as it does when the login session ends, the center logs it
// and asks the application to terminate:, as a logout does on the platform: nothing could reach
// the application any more, and an application of an ended session must not pass for one of
// the next.
#pragma once

#include "Cocoa/NSNotification.h"
#include "Cocoa/NSObject.h"

#include <QHash>

#include <memory>
#include <optional>

class QSocketNotifier;
struct __CFNotificationCenter;

class NSDistributedNotificationCenter : public NSObject {
  public:
    // The process's center; nil when the user's session bus cannot be reached. Needs the Qt
    // application object.
    static NSDistributedNotificationCenter* defaultCenter();

    // name and object filter the notifications; nullopt accepts any.
    void addObserver(NSObject* observer, const SEL& selector, const std::optional<NSString>& name,
                     const std::optional<NSString>& object);
    // Ends every registration of observer.
    void removeObserver(NSObject* observer);
    // Ends observer's registrations for name and object; nullopt matches any.
    void removeObserver(NSObject* observer, const std::optional<NSString>& name,
                        const std::optional<NSString>& object);

    void postNotificationName(const NSString& name, const std::optional<NSString>& object);

  private:
    struct Registration;

    explicit NSDistributedNotificationCenter(__CFNotificationCenter* center);
    void deliver(quint64 registrationID, const std::shared_ptr<NSNotification>& notification);
    void unregister(quint64 registrationID);
    void dispatchPending();
    void endWithTheSession();
    // Sending and adding observers talk to the bus, which may read notifications meanwhile:
    // they are delivered from the event loop, never inside those calls.
    void dispatchSoon();

    __CFNotificationCenter* mCenter;
    std::unique_ptr<QSocketNotifier> mNotifier;
    QHash<quint64, std::shared_ptr<Registration>> mRegistrations;
    quint64 mNextID = 1;
    bool mSessionEnded = false;
};
