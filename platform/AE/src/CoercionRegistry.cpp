/*
 * Keeps one process-wide table of coercion functions keyed by the ordered pair of source and
 * target type, with a mutex held for every access. Registering replaces an earlier entry, and
 * registering an empty function removes it.
 */
#include "CoercionRegistry.h"

#include <map>
#include <mutex>
#include <utility>

namespace {

struct Registry {
    std::mutex lock;
    std::map<std::pair<DescType, DescType>, AECoercionFunction> coercions;
};

// Created on first use, so registering from another file's static initialiser works whatever the
// initialisation order.
Registry& registry() {
    static Registry shared;
    return shared;
}

} // namespace

void AERegisterCoercion(DescType fromType, DescType toType, AECoercionFunction coercion) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    if (coercion)
        r.coercions[{fromType, toType}] = std::move(coercion);
    else
        r.coercions.erase({fromType, toType});
}

void AEUnregisterCoercion(DescType fromType, DescType toType) {
    AERegisterCoercion(fromType, toType, nullptr);
}

namespace AE {

std::optional<AECoercionFunction> registeredCoercion(DescType fromType, DescType toType) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    auto found = r.coercions.find({fromType, toType});
    if (found == r.coercions.end())
        return std::nullopt;
    // A copy, so that the coercion runs without the lock and may itself coerce.
    return found->second;
}

} // namespace AE
