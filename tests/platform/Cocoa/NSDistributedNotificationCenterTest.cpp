/*
 * Posts distributed notifications, from a helper process and from this one, and checks which
 * observers receive them. An observer is registered with a selector, a name and an object, where
 * nullopt for either matches anything. Deliveries come only while the event loop runs, so each
 * test posts first, then spins the loop, then compares the recorded list.
 */
#include "Cocoa/NSDistributedNotificationCenter.h"
#include "qt/EventLoop.h"

#include <QProcess>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

struct Delivery {
    QString name;
    QVariant object;
    bool operator==(const Delivery&) const = default;
};

class Listener : public NSObject {
  public:
    Listener() { registerSelector("tondraMoveFiles:", &Listener::tondraMoveFiles); }
    void tondraMoveFiles(NSNotification* notification) {
        deliveries.append({notification->name(), notification->object()});
    }
    QList<Delivery> deliveries;
};

// Tests run side by side on one bus: each process's names are its own.
QString named(const char* verb) {
    // Process 412 asking for "MoveFiles" gets a name that ends in ".412.MoveFiles".
    return QStringLiteral("com.zindor.Test.%1.%2").arg(getpid()).arg(verb);
}

// Posts from another process, as the plug-in does from the Finder.
void postFromAnotherProcess(const QString& name, const std::optional<QString>& object) {
    QProcess peer;
    peer.start(TONDRA_NOTIFICATION_PEER, {});
    ASSERT_TRUE(peer.waitForStarted());
    // Hex keeps spaces, quotes and non-ASCII letters from breaking the space-separated command
    // line: "/tmp" becomes x2f746d70. The leading x keeps an empty object ("x") apart from no
    // object ("-").
    QByteArray objectWord = object ? "x" + object->toUtf8().toHex() : QByteArray("-");
    peer.write("post " + name.toUtf8().toHex() + " " + objectWord + "\n");
    peer.closeWriteChannel();
    ASSERT_TRUE(peer.waitForFinished(20000));
    EXPECT_EQ(peer.readAllStandardOutput(), "ok\n");
}

} // namespace

TEST(NSDistributedNotificationCenter, ObserversHearOtherProcessesFromTheRunLoop) {
    NSDistributedNotificationCenter* center = NSDistributedNotificationCenter::defaultCenter();
    ASSERT_NE(center, nullptr);
    auto listener = std::make_shared<Listener>();
    const QString move = named("MoveFiles");
    center->addObserver(listener.get(), "tondraMoveFiles:", move, std::nullopt);

    postFromAnotherProcess(move, QStringLiteral("/Volumes/Other Disk/Ünïcödé \"folder\""));
    postFromAnotherProcess(move, std::nullopt);
    postFromAnotherProcess(named("CopyFiles"), QStringLiteral("/tmp"));
    EXPECT_TRUE(runEventLoopUntil([&] { return listener->deliveries.size() >= 2; }));
    // The wait above ends at the second delivery. This extra time lets a wrong third one, such as
    // the CopyFiles post, show up before the lists are compared.
    runEventLoopFor(100);
    EXPECT_EQ(listener->deliveries,
              (QList<Delivery>{{move, QStringLiteral("/Volumes/Other Disk/Ünïcödé \"folder\"")},
                               {move, QVariant()}}));
    center->removeObserver(listener.get());
}

TEST(NSDistributedNotificationCenter, DeliveryWaitsForTheLoopAndEndsWithTheObserver) {
    NSDistributedNotificationCenter* center = NSDistributedNotificationCenter::defaultCenter();
    ASSERT_NE(center, nullptr);
    const QString move = named("MoveFiles");
    auto kept = std::make_shared<Listener>();
    auto removed = std::make_shared<Listener>();
    auto dying = std::make_shared<Listener>();
    for (Listener* listener : {kept.get(), removed.get(), dying.get()})
        center->addObserver(listener, "tondraMoveFiles:", move, std::nullopt);
    // A second registration of the same listener, for any name but one object. The "/first" post
    // matches only the registration by name and the "/only" post only this one, so two deliveries
    // are expected.
    center->addObserver(kept.get(), "tondraMoveFiles:", std::nullopt, QStringLiteral("/only"));
    center->removeObserver(removed.get(), move, std::nullopt);
    // Destroyed while still registered: the post below must not reach it.
    dying.reset();

    center->postNotificationName(move, QStringLiteral("/first"));
    center->postNotificationName(named("Other"), QStringLiteral("/only"));
    // Posting only queues the notification, so nothing has arrived before the loop runs.
    EXPECT_TRUE(kept->deliveries.isEmpty());
    EXPECT_TRUE(runEventLoopUntil([&] { return kept->deliveries.size() >= 2; }));
    runEventLoopFor(100);
    EXPECT_EQ(kept->deliveries, (QList<Delivery>{{move, QStringLiteral("/first")},
                                                 {named("Other"), QStringLiteral("/only")}}));
    EXPECT_TRUE(removed->deliveries.isEmpty());
    center->removeObserver(kept.get());
}
