#include "EventService.h"

#include "AE/AECppSupport.h"
#include "AE/AETransport.h"

#include "BusNames.h"
#include "DescData.h"
#include "Dispatch.h"
#include "ProcessIdentity.h"

#include "AE/ProcessSerialNumber.h"
#include "CarbonCore/MacErrors.h"

#include <atomic>
#include <deque>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace AE {

namespace {

// What the bus said of a sender. A connection's credentials are those it connected with, and
// its unique name is never given to another connection while the bus runs: asked once, they
// stay true for as long as it sends.
struct Sender {
    std::string uniqueName;
    uid_t euid;
    pid_t pid;
};

// The last senders asked about, for the service's connection: one asks the Finder for an item's
// comment again and again during a paste.
constexpr size_t kRememberedSenders = 16;

struct Service {
    sd_bus* bus = nullptr;
    pid_t owner = 0; // a forked child must not use its parent's connection
    bool unavailable = false;
    std::deque<Sender> senders;
};

Service& service() {
    static Service shared;
    return shared;
}

std::atomic<bool> stopRequested{false};

// The sender's user and process, as the bus tells them; nothing when it cannot.
std::optional<Sender> askForSender(sd_bus_message* message, const char* uniqueName) {
    sd_bus_creds* creds = nullptr;
    if (sd_bus_query_sender_creds(message, SD_BUS_CREDS_EUID | SD_BUS_CREDS_PID, &creds) < 0)
        return std::nullopt;
    Sender sender{uniqueName, 0, 0};
    bool told = sd_bus_creds_get_euid(creds, &sender.euid) >= 0 &&
                sd_bus_creds_get_pid(creds, &sender.pid) >= 0;
    sd_bus_creds_unref(creds);
    return told ? std::optional(sender) : std::nullopt;
}

std::optional<Sender> senderOf(sd_bus_message* message) {
    // Without a name (not through a bus) there is nothing to know the sender again by.
    const char* uniqueName = sd_bus_message_get_sender(message);
    if (!uniqueName)
        return askForSender(message, "");
    std::deque<Sender>& senders = service().senders;
    for (const Sender& sender : senders) {
        if (sender.uniqueName == uniqueName)
            return sender;
    }
    std::optional<Sender> sender = askForSender(message, uniqueName);
    if (!sender)
        return std::nullopt;
    senders.push_front(*sender);
    if (senders.size() > kRememberedSenders)
        senders.pop_back();
    return sender;
}

// Only processes of the same user may send events here.
bool senderIsSameUser(sd_bus_message* message, pid_t& senderPID) {
    std::optional<Sender> sender = senderOf(message);
    if (!sender || sender->euid != geteuid())
        return false;
    senderPID = sender->pid;
    return true;
}

// The sender attributes are set from the process ID that the bus reports, after unflattening, so
// they do not rest on what the sender wrote into the event.
void markSender(AppleEvent& event, pid_t senderPID) {
    SInt32 pid = senderPID;
    AEPutAttributePtr(&event, keySenderPIDAttr, typeSInt32, &pid, sizeof pid);
    ProcessSerialNumber sender{0, static_cast<UInt32>(senderPID)};
    AEPutAttributePtr(&event, keyOriginalAddressAttr, typeProcessSerialNumber, &sender,
                      sizeof sender);
}

// Unflattens and handles one event; the reply is left in reply.
OSErr handleIncoming(const void* bytes, size_t size, AESendMode mode, pid_t senderPID,
                     AppleEvent& reply) {
    ScopedAEDesc event;
    if (OSErr status = AEUnflattenDesc(bytes, static_cast<Size>(size), event.get()))
        return status;
    if (event->descriptorType != typeAppleEvent)
        return errAENotAppleEvent;
    markSender(*event, senderPID);
    // Without a wanted reply, reply stays as the caller passed it, and dispatchEvent then has no
    // event to record a failure in.
    if ((mode & kAEReplyModeMask) != kAENoReply) {
        if (OSErr status = makeReplyEvent(*event, reply))
            return status;
    }
    OSErr handled = dispatchEvent(*event, reply);
    // A handler's own failure already stands in the reply's error number, so the transport status
    // is noErr for it. Only a missing handler is reported as a status of its own.
    return handled == errAEEventNotHandled ? handled : noErr;
}

int sendReply(sd_bus_message* message, OSErr status, const AppleEvent& reply) {
    // A null reply still flattens to its 16-byte header, so the caller receives a descriptor it
    // can unflatten.
    std::vector<char> flat(static_cast<size_t>(AESizeOfFlattenedDesc(&reply)));
    if (AEFlattenDesc(&reply, flat.data(), static_cast<Size>(flat.size()), nullptr) != noErr)
        flat.clear();
    sd_bus_message* answer = nullptr;
    int r = sd_bus_message_new_method_return(message, &answer);
    if (r >= 0)
        r = sd_bus_message_append(answer, "i", static_cast<int32_t>(status));
    if (r >= 0)
        r = sd_bus_message_append_array(answer, 'y', flat.data(), flat.size());
    if (r >= 0)
        r = sd_bus_send(nullptr, answer, nullptr);
    sd_bus_message_unref(answer);
    // A positive result tells sd-bus that the call has been handled; a negative one passes the
    // error on.
    return r < 0 ? r : 1;
}

int onSend(sd_bus_message* message, void*, sd_bus_error* error) {
    pid_t senderPID = 0;
    if (!senderIsSameUser(message, senderPID))
        return sd_bus_error_set_const(error, SD_BUS_ERROR_ACCESS_DENIED,
                                      "Apple events are accepted from the same user only");
    int32_t mode = 0;
    const void* bytes = nullptr;
    size_t size = 0;
    // bytes points into the message itself, so it is valid only as long as the message is. The
    // event is unflattened into its own copy before the handler sees it.
    if (sd_bus_message_read(message, "i", &mode) < 0 ||
        sd_bus_message_read_array(message, 'y', &bytes, &size) < 0)
        return sd_bus_error_set_const(error, SD_BUS_ERROR_INVALID_ARGS, "malformed event");
    ScopedAEDesc reply;
    OSErr status = handleIncoming(bytes, size, mode, senderPID, *reply);
    if (!sd_bus_message_get_expect_reply(message))
        return 1;
    return sendReply(message, status, *reply);
}

const sd_bus_vtable kEventVTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Send", "iay", "iay", onSend, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

// The names others find this process by, when it has a bundle: senders ask the bus who owns
// them instead of looking at every process. Queued, so that a second process of the same
// identity takes over when the first quits.
bool claimIdentityNames(sd_bus* bus) {
    std::optional<ProcessIdentity> identity = callerIdentity();
    if (!identity)
        return true;
    std::vector<std::string> names;
    if (auto name = bundleServiceName(identity->bundleIdentifier))
        names.push_back(*name);
    if (auto signature = codeFromText(identity->signature))
        names.push_back(signatureServiceName(*signature));
    for (const std::string& name : names) {
        if (sd_bus_request_name(bus, name.c_str(), SD_BUS_NAME_QUEUE) < 0)
            return false;
    }
    return true;
}

sd_bus* openService() {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0)
        return nullptr;
    if (sd_bus_add_object_vtable(bus, nullptr, kEventObjectPath, kEventInterface, kEventVTable,
                                 nullptr) < 0 ||
        sd_bus_request_name(bus, eventServiceName(getpid()).c_str(), 0) < 0 ||
        !claimIdentityNames(bus)) {
        sd_bus_flush_close_unref(bus);
        return nullptr;
    }
    return bus;
}

} // namespace

sd_bus* eventServiceBus() {
    Service& s = service();
    if (s.owner != getpid()) {
        s = Service{nullptr, getpid(), false, {}};
    }
    if (!s.bus && !s.unavailable) {
        s.bus = openService();
        s.unavailable = !s.bus;
    }
    return s.bus;
}

} // namespace AE

using namespace AE;

int AEGetTransportFileDescriptor() {
    sd_bus* bus = eventServiceBus();
    return bus ? sd_bus_get_fd(bus) : -1;
}

OSErr AEProcessPendingEvents() {
    sd_bus* bus = eventServiceBus();
    if (!bus)
        return connectionInvalid;
    int r;
    // Each call handles at most one step and returns 0 when nothing is left, so the loop drains
    // the queue before the flush sends what is still buffered.
    while ((r = sd_bus_process(bus, nullptr)) > 0) {
    }
    if (r < 0)
        return connectionInvalid;
    sd_bus_flush(bus);
    return noErr;
}

OSErr AERunEventLoop() {
    sd_bus* bus = eventServiceBus();
    if (!bus)
        return connectionInvalid;
    // A stop requested before the loop starts is discarded here.
    stopRequested = false;
    while (!stopRequested) {
        if (OSErr status = AEProcessPendingEvents())
            return status;
        // Checked again before waiting, so a handler that stops the loop ends it without the wait
        // of up to 0.25 seconds.
        if (stopRequested)
            break;
        // A stop requested from elsewhere than a handler is seen within this interval.
        if (sd_bus_wait(bus, 250000) < 0)
            return connectionInvalid;
    }
    return noErr;
}

void AEStopEventLoop() {
    stopRequested = true;
}
