/*
 * Keeps a process-wide table of plug-in factories and creates instances through them. Creating a
 * plug-in opens its bundle and enters the factories and types listed in its info dictionary;
 * callers can also register them directly. A search by type yields factory UUIDs, and one of these
 * passed to CFPlugInInstanceCreate leads to the bundle's function, which is then called. Table
 * access is guarded by one mutex, and UUIDs are turned into constant objects before being stored
 * or looked up.
 */
#include "CoreFoundation/CFPlugIn.h"
#include "CFURLObject.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

const CFStringRef kCFPlugInFactoriesKey = CFSTR("CFPlugInFactories");
const CFStringRef kCFPlugInTypesKey = CFSTR("CFPlugInTypes");

namespace CF {
namespace {

struct Factory {
    // Null while only a type or an instance count has been recorded, since operator[] zeroes this
    // pointer in a new entry.
    CFPlugInRef plugIn;
    std::string functionName;
    std::vector<CFUUIDRef> types; // constant UUIDs, never released
    CFIndex instanceCount = 0;
};

// Guards the table behind factories(); take it before calling that function and hold it while
// using an entry.
std::recursive_mutex mutex;

// Factories by their UUID. UUIDs are kept as constant objects so that identity is enough to
// compare them.
std::map<CFUUIDRef, Factory>& factories() {
    // Allocated and never deleted, so the table stays usable for code that runs while the process
    // exits.
    static auto& table = *new std::map<CFUUIDRef, Factory>;
    return table;
}

// Equal bytes give the same constant object, which makes comparing pointers valid. The argument
// must not be null.
CFUUIDRef constantFor(CFUUIDRef uuid) {
    CFUUIDBytes b = CFUUIDGetUUIDBytes(uuid);
    return CFUUIDGetConstantUUIDWithBytes(nullptr, b.byte0, b.byte1, b.byte2, b.byte3, b.byte4,
                                          b.byte5, b.byte6, b.byte7, b.byte8, b.byte9, b.byte10,
                                          b.byte11, b.byte12, b.byte13, b.byte14, b.byte15);
}

// Takes any object because info dictionary content is unchecked; anything but a string that parses
// as a UUID gives null. The parsed UUID is only a temporary and is released, while the constant is
// not.
CFUUIDRef constantFromString(CFTypeRef text) {
    if (!text || CFGetTypeID(text) != CFStringGetTypeID())
        return nullptr;
    CFUUIDRef parsed = CFUUIDCreateFromString(nullptr, static_cast<CFStringRef>(text));
    if (!parsed)
        return nullptr;
    CFUUIDRef constant = constantFor(parsed);
    CFRelease(parsed);
    return constant;
}

void registerFactories(CFPlugInRef plugIn, CFDictionaryRef info) {
    auto factoryTable = CFDictionaryGetValue(info, kCFPlugInFactoriesKey);
    if (factoryTable && CFGetTypeID(factoryTable) == CFDictionaryGetTypeID()) {
        auto table = static_cast<CFDictionaryRef>(factoryTable);
        CFIndex count = CFDictionaryGetCount(table);
        std::vector<const void*> keys(static_cast<size_t>(count)),
            values(static_cast<size_t>(count));
        CFDictionaryGetKeysAndValues(table, keys.data(), values.data());
        // A malformed entry is skipped on its own and the remaining ones are still registered.
        for (size_t i = 0; i < keys.size(); ++i) {
            CFUUIDRef factory = constantFromString(keys[i]);
            if (factory && CFGetTypeID(values[i]) == CFStringGetTypeID())
                CFPlugInRegisterFactoryFunctionByName(factory, plugIn,
                                                      static_cast<CFStringRef>(values[i]));
        }
    }
    // This table maps a type to an array of factories, while Factory lists its types, so the loops
    // below turn the relation around. A factory named only here still gets an entry, but one
    // without a plug-in.
    auto typeTable = CFDictionaryGetValue(info, kCFPlugInTypesKey);
    if (!typeTable || CFGetTypeID(typeTable) != CFDictionaryGetTypeID())
        return;
    auto table = static_cast<CFDictionaryRef>(typeTable);
    CFIndex count = CFDictionaryGetCount(table);
    std::vector<const void*> keys(static_cast<size_t>(count)), values(static_cast<size_t>(count));
    CFDictionaryGetKeysAndValues(table, keys.data(), values.data());
    for (size_t i = 0; i < keys.size(); ++i) {
        CFUUIDRef type = constantFromString(keys[i]);
        if (!type || CFGetTypeID(values[i]) != CFArrayGetTypeID())
            continue;
        auto list = static_cast<CFArrayRef>(values[i]);
        for (CFIndex k = 0; k < CFArrayGetCount(list); ++k) {
            CFUUIDRef factory = constantFromString(CFArrayGetValueAtIndex(list, k));
            if (factory)
                CFPlugInRegisterPlugInType(factory, type);
        }
    }
}

// Returns a new array that the caller must release, empty when nothing matches. A null onlyIn
// searches the factories of every plug-in.
CFArrayRef findFactories(CFUUIDRef typeUUID, CFPlugInRef onlyIn) {
    CFMutableArrayRef found = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    if (!typeUUID)
        return found;
    CFUUIDRef type = constantFor(typeUUID);
    std::lock_guard lock(mutex);
    for (auto& [uuid, factory] : factories()) {
        if (onlyIn && factory.plugIn != onlyIn)
            continue;
        for (CFUUIDRef registered : factory.types)
            if (registered == type)
                CFArrayAppendValue(found, uuid);
    }
    return found;
}

} // namespace
} // namespace CF

CFPlugInRef CFPlugInCreate(CFAllocatorRef allocator, CFURLRef plugInURL) {
    CFBundleRef bundle = CFBundleCreate(allocator, plugInURL);
    if (!bundle)
        return nullptr;
    CF::registerFactories(bundle, CFBundleGetInfoDictionary(bundle));
    return bundle;
}

// A plug-in reference is the bundle reference itself, so no conversion or extra retain takes
// place.
CFBundleRef CFPlugInGetBundle(CFPlugInRef plugIn) {
    return plugIn;
}

Boolean CFPlugInRegisterFactoryFunctionByName(CFUUIDRef factoryUUID, CFPlugInRef plugIn,
                                              CFStringRef functionName) {
    if (!factoryUUID || !plugIn || !functionName)
        return false;
    std::lock_guard lock(CF::mutex);
    // Registering again replaces the plug-in and function name but keeps the types and instance
    // count already recorded.
    CF::Factory& factory = CF::factories()[CF::constantFor(factoryUUID)];
    factory.plugIn = plugIn;
    factory.functionName = CF::stringToUTF8(functionName);
    return true;
}

Boolean CFPlugInRegisterPlugInType(CFUUIDRef factoryUUID, CFUUIDRef typeUUID) {
    if (!factoryUUID || !typeUUID)
        return false;
    std::lock_guard lock(CF::mutex);
    CF::Factory& factory = CF::factories()[CF::constantFor(factoryUUID)];
    CFUUIDRef type = CF::constantFor(typeUUID);
    // A type already listed counts as success and is not added twice; otherwise findFactories
    // would return the same factory more than once.
    for (CFUUIDRef registered : factory.types)
        if (registered == type)
            return true;
    factory.types.push_back(type);
    return true;
}

CFArrayRef CFPlugInFindFactoriesForPlugInTypeInPlugIn(CFUUIDRef typeUUID, CFPlugInRef plugIn) {
    return plugIn ? CF::findFactories(typeUUID, plugIn) : nullptr;
}

void* CFPlugInInstanceCreate(CFAllocatorRef allocator, CFUUIDRef factoryUUID, CFUUIDRef typeUUID) {
    if (!factoryUUID)
        return nullptr;
    CFPlugInRef plugIn;
    std::string functionName;
    {
        // The entry is copied out under the lock, which is released before the bundle lookup and
        // the factory call, so neither holds up other threads using the table.
        std::lock_guard lock(CF::mutex);
        auto found = CF::factories().find(CF::constantFor(factoryUUID));
        // An entry made only by a type registration or an instance count has no plug-in and so
        // nothing to call.
        if (found == CF::factories().end() || !found->second.plugIn)
            return nullptr;
        plugIn = found->second.plugIn;
        functionName = found->second.functionName;
    }
    CFStringRef name =
        CFStringCreateWithCString(nullptr, functionName.c_str(), kCFStringEncodingUTF8);
    auto function =
        reinterpret_cast<CFPlugInFactoryFunction>(CFBundleGetFunctionPointerForName(plugIn, name));
    CFRelease(name);
    // The type is passed on without checking it against the factory's registered types. A function
    // that cannot be found gives null.
    return function ? function(allocator, typeUUID) : nullptr;
}

void CFPlugInAddInstanceForFactory(CFUUIDRef factoryID) {
    if (!factoryID)
        return;
    std::lock_guard lock(CF::mutex);
    // An unknown factory gets an entry here, so its instances are counted even before its function
    // is registered.
    ++CF::factories()[CF::constantFor(factoryID)].instanceCount;
}

void CFPlugInRemoveInstanceForFactory(CFUUIDRef factoryID) {
    if (!factoryID)
        return;
    std::lock_guard lock(CF::mutex);
    auto found = CF::factories().find(CF::constantFor(factoryID));
    // The count stops at 0, and an unknown factory is ignored without adding an entry.
    if (found != CF::factories().end() && found->second.instanceCount > 0)
        --found->second.instanceCount;
}

CFIndex _CFPlugInGetInstanceCountForFactory(CFUUIDRef factoryID) {
    if (!factoryID)
        return 0;
    std::lock_guard lock(CF::mutex);
    // Uses find instead of operator[] so that asking about an unknown factory does not add it to
    // the table.
    auto found = CF::factories().find(CF::constantFor(factoryID));
    return found == CF::factories().end() ? 0 : found->second.instanceCount;
}
