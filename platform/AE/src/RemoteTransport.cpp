#include "RemoteTransport.h"

#include "AE/AECppSupport.h"

#include "BusNames.h"
#include "DescData.h"
#include "Dispatch.h"
#include "EventService.h"
#include "NameOwners.h"
#include "ProcessTable.h"
#include "SenderBus.h"

#include "CarbonCore/MacErrors.h"

#include <chrono>
#include <cstring>
#include <optional>
#include <systemd/sd-bus.h>
#include <vector>

namespace AE {

namespace {

using Clock = std::chrono::steady_clock;

// Ticks are sixtieths of a second.
std::chrono::microseconds ticks(SInt32 count) {
    // Widened first, since 32 bits would overflow above 2147 ticks. 15 ticks give 250000
    // microseconds.
    return std::chrono::microseconds(std::int64_t(count) * 1000000 / 60);
}

// A time-out of kAEDefaultTimeout waits about a minute, as on the platform.
constexpr SInt32 kDefaultTimeoutTicks = 3600;
// The idle function is first called after a quarter of a second; from then on it sets the sleep
// time itself.
constexpr SInt32 kFirstSleepTicks = 15;

OSErr statusOfBusError(const sd_bus_error* error) {
    // A missing name or object means that nobody is there to take the event. sendToOtherProcess
    // turns this status into procNotFound when the process itself is missing.
    if (sd_bus_error_has_name(error, SD_BUS_ERROR_SERVICE_UNKNOWN) ||
        sd_bus_error_has_name(error, SD_BUS_ERROR_NAME_HAS_NO_OWNER) ||
        sd_bus_error_has_name(error, SD_BUS_ERROR_UNKNOWN_OBJECT))
        return errAEEventNotHandled;
    if (sd_bus_error_has_name(error, SD_BUS_ERROR_ACCESS_DENIED))
        return errAEEventNotPermitted;
    if (sd_bus_error_has_name(error, SD_BUS_ERROR_TIMEOUT))
        return errAETimeout;
    return connectionInvalid;
}

struct PendingReply {
    std::string serviceName;
    // The stamp of the service name's owner when the event was sent (NameOwners.h).
    uint64_t ownerStampAtSend = 0;
    bool done = false;
    // Holds the target's own status or one made from a bus error; it means something only once
    // done is set.
    OSErr status = noErr;
    std::vector<std::uint8_t> flatReply;
};

void takeAnswer(sd_bus_message* message, OSErr& status, std::vector<std::uint8_t>& flatReply) {
    if (sd_bus_message_is_method_error(message, nullptr)) {
        status = statusOfBusError(sd_bus_message_get_error(message));
        return;
    }
    int32_t answered = 0;
    const void* bytes = nullptr;
    size_t size = 0;
    // The values have to be read in the order they were written: the status, then the bytes.
    if (sd_bus_message_read(message, "i", &answered) < 0 ||
        sd_bus_message_read_array(message, 'y', &bytes, &size) < 0) {
        status = errAEReplyNotValid;
        return;
    }
    status = static_cast<OSErr>(answered);
    auto* first = static_cast<const std::uint8_t*>(bytes);
    // The bytes belong to the message, so they are copied before it goes away.
    flatReply.assign(first, first + size);
}

int onReply(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto* pending = static_cast<PendingReply*>(userdata);
    // Set for an error answer too. The wait then ends with noErr, and the outcome is in the
    // pending status.
    pending->done = true;
    takeAnswer(message, pending->status, pending->flatReply);
    return 0;
}

// Asked of the bus each time, for the event service's connection: only its own loop reads what
// arrives there, so the signals that keep an owner known are not read from it here.
bool hasOwner(sd_bus* bus, const std::string& name) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* answer = nullptr;
    int r = sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "NameHasOwner", &error, &answer, "s",
                               name.c_str());
    // sd-bus stores a boolean as an int, so a bool here would be too small.
    int owned = 0;
    if (r >= 0)
        r = sd_bus_message_read(answer, "b", &owned);
    sd_bus_message_unref(answer);
    sd_bus_error_free(&error);
    // A failed call counts as no owner.
    return r >= 0 && owned;
}

OSErr newSendMessage(sd_bus* bus, const std::string& name, const AppleEvent& event, AESendMode mode,
                     sd_bus_message*& message) {
    std::vector<char> flat(static_cast<size_t>(AESizeOfFlattenedDesc(&event)));
    if (OSErr status = AEFlattenDesc(&event, flat.data(), static_cast<Size>(flat.size()), nullptr))
        return status;
    message = nullptr;
    // Each step runs only if the one before it succeeded, so r keeps the first failure.
    int r = sd_bus_message_new_method_call(bus, &message, name.c_str(), kEventObjectPath,
                                           kEventInterface, kSendMethod);
    if (r >= 0)
        r = sd_bus_message_set_auto_start(message, 0);
    if (r >= 0)
        r = sd_bus_message_append(message, "i", static_cast<int32_t>(mode));
    if (r >= 0)
        r = sd_bus_message_append_array(message, 'y', flat.data(), flat.size());
    if (r < 0) {
        // The unref returns null, so the caller can unref message again without harm.
        message = sd_bus_message_unref(message);
        return memFullErr;
    }
    return noErr;
}

std::optional<Clock::time_point> deadlineOf(SInt32 timeOutInTicks) {
    // Tested before the sign, because kNoTimeOut is negative itself and would otherwise get the
    // default time.
    if (timeOutInTicks == kNoTimeOut)
        return std::nullopt;
    // kAEDefaultTimeout, and any other negative value, waits the default time.
    SInt32 count = timeOutInTicks < 0 ? kDefaultTimeoutTicks : timeOutInTicks;
    return Clock::now() + ticks(count);
}

// Whether the name the event went to has changed hands since: a process's own name only ever
// goes when the process does.
bool targetLeft(sd_bus* bus, const PendingReply& pending) {
    return ownerStampOf(bus, pending.serviceName) != pending.ownerStampAtSend;
}

// Runs the sender's connection until the reply arrives, the target goes away, the time is up
// or the idle function cancels.
OSErr waitForReply(sd_bus* bus, PendingReply& pending, SInt32 timeOutInTicks, AEIdleUPP idleProc) {
    auto deadline = deadlineOf(timeOutInTicks);
    SInt32 sleepTicks = kFirstSleepTicks;
    Clock::time_point nextIdle = Clock::now() + ticks(sleepTicks);
    while (true) {
        int r = 0;
        while (!pending.done && (r = sd_bus_process(bus, nullptr)) > 0) {
        }
        if (pending.done)
            return noErr;
        if (r < 0 || targetLeft(bus, pending))
            return connectionInvalid;
        Clock::time_point now = Clock::now();
        if (deadline && now >= *deadline)
            return errAETimeout;
        if (idleProc && now >= nextIdle) {
            EventRecord nothing{nullEvent, 0, 0, {0, 0}, 0};
            RgnHandle mouseRegion = nullptr;
            if (idleProc(&nothing, &sleepTicks, &mouseRegion))
                return errAEWaitCanceled;
            nextIdle = now + ticks(std::max<SInt32>(sleepTicks, 1));
        }
        std::optional<Clock::time_point> wake = deadline;
        if (idleProc && (!wake || nextIdle < *wake))
            wake = nextIdle;
        uint64_t timeout = UINT64_MAX;
        if (wake) {
            auto left = std::chrono::duration_cast<std::chrono::microseconds>(*wake - now);
            timeout = static_cast<uint64_t>(std::max<std::int64_t>(left.count(), 0));
        }
        if (sd_bus_wait(bus, timeout) < 0)
            return connectionInvalid;
    }
}

OSErr sendAndWait(sd_bus* bus, const std::string& name, const AppleEvent& event, AESendMode mode,
                  AppleEvent& reply, SInt32 timeOutInTicks, AEIdleUPP idleProc) {
    // The bus signals every change of the name's owner from before it is first asked for, so
    // that a target leaving at any time after is seen while the reply is awaited.
    std::optional<NameOwner> owner;
    if (!currentNameOwner(bus, name, owner) || !owner)
        return errAEEventNotHandled;
    std::optional<uint64_t> ownerStamp = ownerStampOf(bus, name);
    if (!ownerStamp)
        return connectionInvalid;
    PendingReply pending;
    pending.serviceName = name;
    pending.ownerStampAtSend = *ownerStamp;
    sd_bus_message* message = nullptr;
    OSErr status = newSendMessage(bus, name, event, mode, message);
    sd_bus_slot* call = nullptr;
    if (!status && sd_bus_call_async(bus, &call, message, onReply, &pending, UINT64_MAX) < 0)
        status = connectionInvalid;
    sd_bus_message_unref(message);
    if (!status)
        status = waitForReply(bus, pending, timeOutInTicks, idleProc);
    sd_bus_slot_unref(call);
    if (status)
        return status;
    if (pending.status && pending.flatReply.empty())
        return pending.status;
    if (OSErr unflattened = AEUnflattenDesc(pending.flatReply.data(),
                                            static_cast<Size>(pending.flatReply.size()), &reply))
        return unflattened;
    return pending.status;
}

OSErr sendWithoutReply(sd_bus* bus, const std::string& name, const AppleEvent& event,
                       AESendMode mode) {
    std::optional<NameOwner> owner;
    if (!currentNameOwner(bus, name, owner) || !owner)
        return errAEEventNotHandled;
    sd_bus_message* message = nullptr;
    if (OSErr status = newSendMessage(bus, name, event, mode, message))
        return status;
    int r = sd_bus_message_set_expect_reply(message, 0);
    if (r >= 0)
        r = sd_bus_send(bus, message, nullptr);
    sd_bus_message_unref(message);
    if (r >= 0)
        r = sd_bus_flush(bus);
    return r < 0 ? connectionInvalid : noErr;
}

// What a queued reply needs to be answered even when the target fails to.
struct QueuedReply {
    AEReturnID returnID = 0;
    AETransactionID transactionID = kAnyTransactionID;
};

void deliverToAnswerHandler(const QueuedReply& queued, OSErr status,
                            const std::vector<std::uint8_t>& flatReply) {
    ScopedAEDesc answer;
    // Without a usable reply, an answer event is built here with the same return and transaction
    // IDs, so the handler can still match it to what was sent.
    if (status || AEUnflattenDesc(flatReply.data(), static_cast<Size>(flatReply.size()),
                                  answer.get()) != noErr) {
        // Clears whatever the failed unpacking left before the descriptor is filled again.
        AEDisposeDesc(answer.get());
        if (AECreateAppleEvent(kCoreEventClass, kAEAnswer, nullptr, queued.returnID,
                               queued.transactionID, answer.get()) != noErr)
            return;
        // A zero status here means that the bytes could not be unpacked, so that error is reported
        // instead.
        SInt32 number = status ? status : errAEReplyNotValid;
        AEPutParamPtr(answer.get(), keyErrorNumber, typeSInt32, &number, sizeof number);
    }
    // The answer is itself an event, but nobody waits for a reply to it.
    AppleEvent none = nullDescriptor();
    dispatchEvent(*answer, none);
}

int onQueuedReply(sd_bus_message* message, void* userdata, sd_bus_error*) {
    OSErr status = noErr;
    std::vector<std::uint8_t> flatReply;
    takeAnswer(message, status, flatReply);
    deliverToAnswerHandler(*static_cast<QueuedReply*>(userdata), status, flatReply);
    return 0;
}

void forgetQueuedReply(void* userdata) {
    delete static_cast<QueuedReply*>(userdata);
}

// Sent from the event service, whose connection the process serves, so that the reply
// arrives among its events.
OSErr sendWithQueuedReply(const std::string& name, const AppleEvent& event, AESendMode mode) {
    sd_bus* bus = eventServiceBus();
    if (!bus)
        return connectionInvalid;
    if (!hasOwner(bus, name))
        return errAEEventNotHandled;
    sd_bus_message* message = nullptr;
    if (OSErr status = newSendMessage(bus, name, event, mode, message))
        return status;
    // On the heap, because the answer comes after this function has returned.
    auto* queued = new QueuedReply;
    AEGetAttributePtr(&event, keyReturnIDAttr, typeSInt16, nullptr, &queued->returnID,
                      sizeof queued->returnID, nullptr);
    AEGetAttributePtr(&event, keyTransactionIDAttr, typeSInt32, nullptr, &queued->transactionID,
                      sizeof queued->transactionID, nullptr);
    sd_bus_slot* slot = nullptr;
    // There is no time limit: the callback runs when an answer or a bus error arrives.
    int r = sd_bus_call_async(bus, &slot, message, onQueuedReply, queued, UINT64_MAX);
    sd_bus_message_unref(message);
    if (r < 0) {
        // The slot does not own queued yet, so it is deleted by hand.
        delete queued;
        return connectionInvalid;
    }
    // From here on the slot owns queued and frees it when it is destroyed, whether or not an
    // answer came.
    sd_bus_slot_set_destroy_callback(slot, forgetQueuedReply);
    // A floating slot belongs to the bus. This has to come before the unref, which would otherwise
    // cancel the call.
    sd_bus_slot_set_floating(slot, 1);
    sd_bus_slot_unref(slot);
    sd_bus_flush(bus);
    return noErr;
}

} // namespace

OSErr sendToOtherProcess(const AppleEvent& event, pid_t pid, AppleEvent& reply, AESendMode sendMode,
                         SInt32 timeOutInTicks, AEIdleUPP idleProc) {
    // Set first, so that the caller has a valid descriptor on every failure and when no reply is
    // awaited.
    reply = nullDescriptor();
    std::string name = eventServiceName(pid);
    // The mask picks out the reply mode alone; the target still receives the whole sendMode.
    AESendMode replyMode = sendMode & kAEReplyModeMask;
    if (replyMode == kAEQueueReply)
        return sendWithQueuedReply(name, event, sendMode);
    sd_bus* bus = senderBus();
    if (!bus)
        return connectionInvalid;
    OSErr status = replyMode == kAEWaitReply
                       ? sendAndWait(bus, name, event, sendMode, reply, timeOutInTicks, idleProc)
                       : sendWithoutReply(bus, name, event, sendMode);
    // A target that is not there at all is not found, rather than not handling the event.
    if (status == errAEEventNotHandled && !isOwnProcess(pid))
        return procNotFound;
    return status;
}

} // namespace AE
