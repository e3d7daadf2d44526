// The wire under the distributed notification center: signals on the user's session bus.
//
// A notification is the signal org.tondra.DistributedNotification.Post on the object path
// /org/tondra/DistributedNotification with the arguments (name s, hasObject b, object s). A
// process receives only the names it asked the bus for (a match rule on the first argument),
// so the bus routes a notification to its observers and drops it for everyone else. Signals
// whose sender does not run as this process's effective user, by the bus's own account of the
// sender's credentials, are dropped on arrival.
//
// A process that observes a name also owns, in the bus's queue for it, the bus name that stands
// for observing that name (ObserverBusNames.h), so that a poster can ask the bus whether anyone
// would hear a notification before it posts one.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

struct sd_bus;
struct sd_bus_message;
struct sd_bus_slot;

struct WireNotification {
    std::string name;
    std::optional<std::string> object;
};

// One process's connection. Not thread-safe: its owner serialises every call.
class NotificationBus {
  public:
    // Nothing when the session bus cannot be reached.
    static std::unique_ptr<NotificationBus> Connect();
    ~NotificationBus();
    NotificationBus(const NotificationBus&) = delete;
    NotificationBus& operator=(const NotificationBus&) = delete;

    // Sends the notification and writes it out before returning.
    bool Post(const WireNotification& notification);

    // Asks the bus for the notifications named name (every name when nullopt) and, for a
    // name, then makes known that this process observes it; counted, so each Observe is undone
    // by one Unobserve.
    bool Observe(const std::optional<std::string>& name);
    void Unobserve(const std::optional<std::string>& name);

    // Whether a process on the bus observes the notifications named name now, by that very
    // name: an observer of every name does not count.
    bool IsObserved(const std::string& name);

    // Appends every notification that has arrived from this user's processes, without waiting.
    void Receive(std::vector<WireNotification>& received);

    // Waits until something arrives or microseconds pass.
    void Wait(uint64_t microseconds);

    int FileDescriptor() const;
    // False once the bus has closed the connection: it has gone away, with its session.
    bool IsConnected() const;

  private:
    explicit NotificationBus(sd_bus* bus);
    static int CollectMessage(sd_bus_message* message, void* userData, void* error);
    bool SenderIsThisUser(sd_bus_message* message);
    void Advertise(const std::string& name);
    void Withdraw(const std::string& name);

    struct Match {
        sd_bus_slot* slot = nullptr;
        int observers = 0;
    };

    sd_bus* mBus;
    uid_t mUser;
    bool mBusRunsAsThisUser = false;
    std::map<std::optional<std::string>, Match> mMatches;
    // How many observers this process has for each name it makes known.
    std::map<std::string, int> mAdvertised;
    std::vector<sd_bus_message*> mCollected;
    std::unordered_map<std::string, bool> mSenderIsThisUser;
};
