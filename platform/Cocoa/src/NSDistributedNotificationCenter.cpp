/*
 * Exchanges notifications with other processes through Core Foundation's distributed center. A
 * socket notifier or a timer starts dispatchPending, Core Foundation calls the receive callback
 * for each match, and the callback hands the main run loop a block that calls deliver with a
 * registration ID. mRegistrations owns the registrations while Core Foundation knows them by
 * address, so the two have to be changed together, through addObserver and unregister. Once the
 * connection is lost, the application is terminated.
 */
#include "Cocoa/NSDistributedNotificationCenter.h"

#include "Cocoa/NSApplication.h"
#include "Cocoa/NSLog.h"
#include "Cocoa/NSRunLoop.h"

#include "CoreFoundation/CFCppSupport.h"
#include "CoreFoundation/CFNotificationCenter.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

// One addObserver call; its address is the observer the Core Foundation center knows.
struct NSDistributedNotificationCenter::Registration {
    NSDistributedNotificationCenter* center;
    quint64 id;
    // Used for comparison in removeObserver; calls go through liveObserver, which does not dangle
    // when the observer is destroyed.
    NSObject* observer;
    NSWeakReference liveObserver;
    SEL selector;
    std::optional<NSString> name;
    std::optional<NSString> object;
};

namespace {

// An unset text becomes a null reference, which Core Foundation reads as "any" when observing and
// as "no object" when posting.
CFRef<CFStringRef> optionalCFString(const std::optional<NSString>& text) {
    if (!text)
        return {};
    return CFRef<CFStringRef>(CFStringCreateWithStdString(text->toStdString()));
}

NSString fromCF(CFStringRef string) {
    return QString::fromStdString(CFStringCopyStdString(string));
}

// An unset filter matches everything, but a set one does not match an unset value. Removing an
// observer for name "A" therefore leaves its registration for all names in place.
bool matches(const std::optional<NSString>& filter, const std::optional<NSString>& value) {
    return !filter || filter == value;
}

} // namespace

NSDistributedNotificationCenter::NSDistributedNotificationCenter(__CFNotificationCenter* center)
    : mCenter(center) {
    mNotifier = std::make_unique<QSocketNotifier>(_CFNotificationCenterGetFileDescriptor(center),
                                                  QSocketNotifier::Read);
    QObject::connect(mNotifier.get(), &QSocketNotifier::activated, [this] { dispatchPending(); });
}

NSDistributedNotificationCenter* NSDistributedNotificationCenter::defaultCenter() {
    static NSDistributedNotificationCenter* center = nullptr;
    // Only success is remembered: if there is no distributed center, the caller gets null and the
    // next call tries again.
    if (!center) {
        if (CFNotificationCenterRef distributed = CFNotificationCenterGetDistributedCenter())
            center = new NSDistributedNotificationCenter(distributed);
    }
    return center;
}

void NSDistributedNotificationCenter::addObserver(NSObject* observer, const SEL& selector,
                                                  const std::optional<NSString>& name,
                                                  const std::optional<NSString>& object) {
    if (!observer)
        return;
    quint64 id = mNextID++;
    auto registration = std::make_shared<Registration>(
        Registration{this, id, observer, observer->weakReference(), selector, name, object});
    // The table takes ownership before Core Foundation gets the raw address, which has to stay
    // valid until unregister.
    mRegistrations.insert(id, registration);
    // The registration may end during the delivery: only the center and the ID are kept.
    auto receive = [](CFNotificationCenterRef, void* target, CFStringRef notificationName,
                      const void* notificationObject, CFDictionaryRef) {
        const auto* registration = static_cast<const Registration*>(target);
        NSDistributedNotificationCenter* center = registration->center;
        quint64 registrationID = registration->id;
        QVariant objectText;
        if (notificationObject)
            objectText = fromCF(static_cast<CFStringRef>(notificationObject));
        auto notification = std::make_shared<NSNotification>(fromCF(notificationName), objectText);
        // The block owns the notification and holds the ID instead of the registration's address,
        // so it can still run after the observer was removed; deliver then finds no entry and
        // drops the notification.
        NSRunLoop::mainRunLoop().performInDefaultMode([center, registrationID, notification] {
            center->deliver(registrationID, notification);
        });
    };
    CFNotificationCenterAddObserver(mCenter, registration.get(), receive,
                                    optionalCFString(name).get(), optionalCFString(object).get(),
                                    CFNotificationSuspensionBehaviorDeliverImmediately);
    dispatchSoon();
}

void NSDistributedNotificationCenter::removeObserver(NSObject* observer) {
    removeObserver(observer, std::nullopt, std::nullopt);
}

void NSDistributedNotificationCenter::removeObserver(NSObject* observer,
                                                     const std::optional<NSString>& name,
                                                     const std::optional<NSString>& object) {
    // The IDs are collected first because unregister takes entries out of the map that this loop
    // walks.
    QList<quint64> ended;
    for (auto entry = mRegistrations.constBegin(); entry != mRegistrations.constEnd(); ++entry) {
        const Registration& registration = **entry;
        if (registration.observer == observer && matches(name, registration.name) &&
            matches(object, registration.object))
            ended.append(entry.key());
    }
    for (quint64 id : ended)
        unregister(id);
}

void NSDistributedNotificationCenter::unregister(quint64 registrationID) {
    // The local pointer keeps the registration alive until Core Foundation has let go of its
    // address.
    std::shared_ptr<Registration> registration = mRegistrations.take(registrationID);
    // Each addObserver call has an address of its own, so this ends that one registration and not
    // the observer's others.
    if (registration)
        CFNotificationCenterRemoveEveryObserver(mCenter, registration.get());
}

void NSDistributedNotificationCenter::postNotificationName(const NSString& name,
                                                           const std::optional<NSString>& object) {
    CFNotificationCenterPostNotification(mCenter, optionalCFString(name).get(),
                                         optionalCFString(object).get(), nullptr, false);
    dispatchSoon();
}

void NSDistributedNotificationCenter::deliver(quint64 registrationID,
                                              const std::shared_ptr<NSNotification>& notification) {
    // This shared copy keeps the selector valid if the observer removes itself while handling the
    // notification.
    std::shared_ptr<Registration> registration = mRegistrations.value(registrationID);
    if (!registration)
        return;
    NSObject* observer = registration->liveObserver.get();
    // An observer destroyed without a removeObserver call is cleared out at its next delivery.
    if (!observer) {
        unregister(registrationID);
        return;
    }
    observer->performSelector(registration->selector, notification.get());
}

void NSDistributedNotificationCenter::dispatchPending() {
    _CFNotificationCenterDispatchPending(mCenter);
    // Checked after the dispatch, so messages that arrived before the connection was lost are
    // still handled.
    if (!_CFNotificationCenterIsConnected(mCenter))
        endWithTheSession();
}

void NSDistributedNotificationCenter::endWithTheSession() {
    // Timers from dispatchSoon can still arrive after the notifier is disabled; the flag keeps the
    // log line and the termination to one.
    if (mSessionEnded)
        return;
    mSessionEnded = true;
    // A closed socket stays readable, so the notifier would otherwise fire on every turn of the
    // event loop.
    mNotifier->setEnabled(false);
    NSLog("The session bus has gone away: the session has ended, and this application with it.");
    if (NSApp)
        NSApp->terminate(nullptr);
}

// Dispatches on the next turn without waiting for the descriptor to become readable. Without an
// application object nothing is queued.
void NSDistributedNotificationCenter::dispatchSoon() {
    if (QCoreApplication* application = QCoreApplication::instance())
        QTimer::singleShot(0, application, [this] { dispatchPending(); });
}
