#include "DistributedNotificationBus.h"
#include "ObserverBusNames.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <systemd/sd-bus.h>
#include <unistd.h>

namespace {

constexpr const char* kObjectPath = "/org/tondra/DistributedNotification";
constexpr const char* kInterface = "org.tondra.DistributedNotification";
constexpr const char* kMember = "Post";
constexpr const char* kBusService = "org.freedesktop.DBus";
constexpr const char* kBusPath = "/org/freedesktop/DBus";
// Unique bus names are never reused while a bus runs, so a sender's verdict stays true; the
// table is only emptied when it grows large.
constexpr size_t kMaximumRememberedSenders = 4096;

int ignoreMessage(sd_bus_message*, void*, sd_bus_error*) {
    return 0;
}

// A name that would need quoting inside a match rule is asked for through the rule for every
// name instead: the center filters by name anyway.
bool needsQuoting(const std::string& name) {
    return name.find_first_of("'\\") != std::string::npos;
}

std::string matchRule(const std::optional<std::string>& name) {
    std::string rule = std::string("type='signal',path='") + kObjectPath + "',interface='" +
                       kInterface + "',member='" + kMember + "'";
    if (name)
        rule += ",arg0='" + *name + "'";
    return rule;
}

// The bus has already read the arguments while matching the message against the rules, so
// reading starts again from the first.
std::optional<WireNotification> readNotification(sd_bus_message* message) {
    if (sd_bus_message_rewind(message, true) < 0)
        return std::nullopt;
    const char* name = nullptr;
    int hasObject = 0;
    const char* object = nullptr;
    if (sd_bus_message_read(message, "sbs", &name, &hasObject, &object) < 0)
        return std::nullopt;
    WireNotification notification{name, std::nullopt};
    if (hasObject)
        notification.object = object;
    return notification;
}

} // namespace

std::unique_ptr<NotificationBus> NotificationBus::Connect() {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0)
        return nullptr;
    // Asking for the unique name waits until the bus has accepted the connection.
    const char* uniqueName = nullptr;
    if (sd_bus_get_unique_name(bus, &uniqueName) < 0) {
        sd_bus_flush_close_unref(bus);
        return nullptr;
    }
    std::unique_ptr<NotificationBus> connection(new NotificationBus(bus));
    auto filter = [](sd_bus_message* message, void* userData, sd_bus_error* error) {
        return CollectMessage(message, userData, error);
    };
    if (sd_bus_add_filter(bus, nullptr, filter, connection.get()) < 0)
        return nullptr;
    return connection;
}

NotificationBus::NotificationBus(sd_bus* bus) : mBus(bus), mUser(geteuid()) {
    sd_bus_creds* credentials = nullptr;
    uid_t busUser = 0;
    mBusRunsAsThisUser = sd_bus_get_owner_creds(bus, SD_BUS_CREDS_EUID, &credentials) >= 0 &&
                          sd_bus_creds_get_euid(credentials, &busUser) >= 0 && busUser == mUser;
    sd_bus_creds_unref(credentials);
}

NotificationBus::~NotificationBus() {
    for (sd_bus_message* message : mCollected)
        sd_bus_message_unref(message);
    for (auto& [name, match] : mMatches)
        sd_bus_slot_unref(match.slot);
    sd_bus_flush_close_unref(mBus);
}

bool NotificationBus::Post(const WireNotification& notification) {
    const char* object = notification.object ? notification.object->c_str() : "";
    int status = sd_bus_emit_signal(mBus, kObjectPath, kInterface, kMember, "sbs",
                                    notification.name.c_str(), notification.object ? 1 : 0, object);
    if (status >= 0)
        status = sd_bus_flush(mBus);
    if (status < 0) {
        std::fprintf(stderr, "Distributed notification %s not posted: %s\n",
                     notification.name.c_str(), std::strerror(-status));
        return false;
    }
    return true;
}

bool NotificationBus::Observe(const std::optional<std::string>& name) {
    std::optional<std::string> key = name && needsQuoting(*name) ? std::nullopt : name;
    Match& match = mMatches[key];
    if (match.observers == 0) {
        int status =
            sd_bus_add_match(mBus, &match.slot, matchRule(key).c_str(), ignoreMessage, nullptr);
        if (status < 0) {
            std::fprintf(stderr, "Distributed notifications %s cannot be observed: %s\n",
                         key ? key->c_str() : "(any)", std::strerror(-status));
            mMatches.erase(key);
            return false;
        }
    }
    ++match.observers;
    // Only once the rule is in place: a poster that finds the name owned is heard.
    if (name)
        Advertise(*name);
    return true;
}

void NotificationBus::Unobserve(const std::optional<std::string>& name) {
    if (name)
        Withdraw(*name);
    std::optional<std::string> key = name && needsQuoting(*name) ? std::nullopt : name;
    auto found = mMatches.find(key);
    if (found == mMatches.end() || --found->second.observers > 0)
        return;
    sd_bus_slot_unref(found->second.slot);
    mMatches.erase(found);
}

// Queued behind the other observers' processes, so that the name stays owned while any of them
// observes.
void NotificationBus::Advertise(const std::string& name) {
    if (mAdvertised[name]++ > 0)
        return;
    int status = sd_bus_request_name(mBus, ObserverBusName(name).c_str(), SD_BUS_NAME_QUEUE);
    if (status < 0)
        std::fprintf(stderr, "Observing distributed notifications %s cannot be made known: %s\n",
                     name.c_str(), std::strerror(-status));
}

void NotificationBus::Withdraw(const std::string& name) {
    auto found = mAdvertised.find(name);
    if (found == mAdvertised.end() || --found->second > 0)
        return;
    mAdvertised.erase(found);
    sd_bus_release_name(mBus, ObserverBusName(name).c_str());
}

bool NotificationBus::IsObserved(const std::string& name) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int owned = 0;
    bool observed = sd_bus_call_method(mBus, kBusService, kBusPath, kBusService, "NameHasOwner",
                                       &error, &reply, "s", ObserverBusName(name).c_str()) >= 0 &&
                    sd_bus_message_read(reply, "b", &owned) >= 0 && owned;
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return observed;
}

int NotificationBus::CollectMessage(sd_bus_message* message, void* userData, void*) {
    if (sd_bus_message_is_signal(message, kInterface, kMember) &&
        sd_bus_message_has_signature(message, "sbs")) {
        auto* bus = static_cast<NotificationBus*>(userData);
        bus->mCollected.push_back(sd_bus_message_ref(message));
    }
    return 0;
}

// The bus daemon's account of the sender (GetConnectionCredentials), asked after the message
// was read rather than inside the bus's dispatch, which must not be re-entered. A sender that
// left the bus before it could be asked (a program that posts and quits at once) is taken to be
// this user's only when the bus itself runs as this user: such a bus admits no other user
// unless its configuration was changed to.
bool NotificationBus::SenderIsThisUser(sd_bus_message* message) {
    const char* sender = sd_bus_message_get_sender(message);
    if (!sender)
        return false;
    auto known = mSenderIsThisUser.find(sender);
    if (known != mSenderIsThisUser.end())
        return known->second;
    sd_bus_creds* credentials = nullptr;
    int status =
        sd_bus_query_sender_creds(message, SD_BUS_CREDS_EUID | SD_BUS_CREDS_AUGMENT, &credentials);
    if (status == -ENXIO)
        return mBusRunsAsThisUser;
    uid_t user = 0;
    bool sameUser = status >= 0 && sd_bus_creds_get_euid(credentials, &user) >= 0 && user == mUser;
    sd_bus_creds_unref(credentials);
    if (mSenderIsThisUser.size() >= kMaximumRememberedSenders)
        mSenderIsThisUser.clear();
    mSenderIsThisUser.emplace(sender, sameUser);
    return sameUser;
}

void NotificationBus::Receive(std::vector<WireNotification>& received) {
    // Checking a sender talks to the bus, which may read further messages: go on until a round
    // reads nothing new.
    for (;;) {
        while (sd_bus_process(mBus, nullptr) > 0) {
        }
        if (mCollected.empty())
            return;
        std::vector<sd_bus_message*> collected;
        collected.swap(mCollected);
        for (sd_bus_message* message : collected) {
            if (SenderIsThisUser(message)) {
                if (std::optional<WireNotification> notification = readNotification(message))
                    received.push_back(std::move(*notification));
            }
            sd_bus_message_unref(message);
        }
    }
}

void NotificationBus::Wait(uint64_t microseconds) {
    sd_bus_wait(mBus, microseconds);
}

int NotificationBus::FileDescriptor() const {
    return sd_bus_get_fd(mBus);
}

bool NotificationBus::IsConnected() const {
    return sd_bus_is_open(mBus) > 0;
}
