/*
 * Keeps two maps from event class and ID to handler, one for the application and one for the
 * system, behind a single lock. Installing, removing and querying work on exactly the pair given,
 * so a wildcard is an ordinary key there. Only handlerFor, which serves dispatch, treats wildcards
 * as matching other events.
 */
#include "EventHandlerTable.h"

#include "EventService.h"

#include "CarbonCore/MacErrors.h"

#include <map>
#include <mutex>
#include <utility>

using namespace AE;

namespace {

using HandlerKey = std::pair<AEEventClass, AEEventID>;

struct HandlerTables {
    std::mutex lock;
    std::map<HandlerKey, InstalledHandler> application;
    std::map<HandlerKey, InstalledHandler> system;

    std::map<HandlerKey, InstalledHandler>& table(Boolean isSysHandler) {
        return isSysHandler ? system : application;
    }
};

HandlerTables& tables() {
    // Built on first use, so handlers can be installed even from static initializers in other
    // source files.
    static HandlerTables shared;
    return shared;
}

} // namespace

OSErr AEInstallEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandlerUPP handler,
                            SRefCon handlerRefcon, Boolean isSysHandler) {
    if (!handler)
        return paramErr;
    {
        // The block ends the lock before the bus is opened, so other threads can use the tables
        // meanwhile. Installing a pair again replaces its handler and refcon.
        HandlerTables& t = tables();
        std::lock_guard guard(t.lock);
        t.table(isSysHandler)[{eventClass, eventID}] = InstalledHandler{handler, handlerRefcon};
    }
    // A process that handles events can be reached by others; without a session bus it still
    // handles its own.
    eventServiceBus();
    return noErr;
}

OSErr AERemoveEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandlerUPP handler,
                           Boolean isSysHandler) {
    HandlerTables& t = tables();
    std::lock_guard guard(t.lock);
    auto& table = t.table(isSysHandler);
    auto found = table.find({eventClass, eventID});
    // A null handler removes whatever is installed for the pair; any other value must match the
    // installed one.
    if (found == table.end() || (handler && found->second.handler != handler))
        return errAEHandlerNotFound;
    table.erase(found);
    return noErr;
}

OSErr AEGetEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandlerUPP* handler,
                        SRefCon* handlerRefcon, Boolean isSysHandler) {
    HandlerTables& t = tables();
    std::lock_guard guard(t.lock);
    auto& table = t.table(isSysHandler);
    auto found = table.find({eventClass, eventID});
    if (found == table.end())
        return errAEHandlerNotFound;
    if (handler)
        *handler = found->second.handler;
    if (handlerRefcon)
        *handlerRefcon = found->second.refcon;
    return noErr;
}

namespace AE {

// The result is a copy, so the lock is released before the handler runs, and a handler may install
// or remove handlers itself.
std::optional<InstalledHandler> handlerFor(AEEventClass eventClass, AEEventID eventID) {
    HandlerTables& t = tables();
    std::lock_guard guard(t.lock);
    const HandlerKey candidates[] = {{eventClass, eventID},
                                     {eventClass, typeWildCard},
                                     {typeWildCard, eventID},
                                     {typeWildCard, typeWildCard}};
    // The table is the outer loop, so an application handler for two wildcards wins over a system
    // handler for the exact pair.
    for (auto* table : {&t.application, &t.system}) {
        for (const HandlerKey& key : candidates) {
            auto found = table->find(key);
            if (found != table->end())
                return found->second;
        }
    }
    return std::nullopt;
}

} // namespace AE
