/*
 * Keeps per-application preferences in memory, one Domain for each name, on top of files handled
 * by the preferences store. Setting a value appends to a pending list and touches no file; reading
 * looks through that list first and then the stored snapshot. Synchronizing replays the pending
 * changes onto the file's values, adopts the result as the new snapshot and empties the list. The
 * public functions resolve the name and check user and host before taking the one mutex, which
 * guards the whole table.
 */
#include "CFURLObject.h"
#include "PreferencesStore.h"

#include "CoreFoundation/CFBundle.h"
#include "CoreFoundation/CFPreferences.h"

#include <map>
#include <mutex>
#include <vector>

const CFStringRef kCFPreferencesAnyApplication = CFSTR("kCFPreferencesAnyApplication");
const CFStringRef kCFPreferencesCurrentApplication = CFSTR("kCFPreferencesCurrentApplication");
const CFStringRef kCFPreferencesAnyHost = CFSTR("kCFPreferencesAnyHost");
const CFStringRef kCFPreferencesCurrentHost = CFSTR("kCFPreferencesCurrentHost");
const CFStringRef kCFPreferencesAnyUser = CFSTR("kCFPreferencesAnyUser");
const CFStringRef kCFPreferencesCurrentUser = CFSTR("kCFPreferencesCurrentUser");

namespace CF {
namespace {

// A domain as this process sees it: what it last read from disk and the changes it has made
// since, in order (a null value removes the key).
struct Domain {
    // Owned reference, null until the first successful read or synchronize. Each pending key, and
    // each non-null value, holds a retain of its own that clearPending gives back.
    CFMutableDictionaryRef stored = nullptr;
    std::vector<std::pair<CFStringRef, CFTypeRef>> pending;
};

// Not recursive: the helpers below that use domains() expect the caller to hold it already, and it
// stays held during file access.
std::mutex mutex;

std::map<std::string, Domain>& domains() {
    // Allocated once and never destroyed, so calls made during process exit still find the table.
    static auto& table = *new std::map<std::string, Domain>;
    return table;
}

std::optional<std::string> domainName(CFStringRef applicationID) {
    if (!applicationID || CFEqual(applicationID, kCFPreferencesAnyApplication))
        return std::nullopt;
    // A main bundle without an identifier has no domain, so reads give null, writes are dropped
    // and synchronizing returns false.
    if (CFEqual(applicationID, kCFPreferencesCurrentApplication)) {
        CFStringRef identifier = CFBundleGetIdentifier(CFBundleGetMainBundle());
        return identifier ? std::optional(stringToUTF8(identifier)) : std::nullopt;
    }
    return stringToUTF8(applicationID);
}

bool isSupported(CFStringRef userName, CFStringRef hostName) {
    return userName && hostName && CFEqual(userName, kCFPreferencesCurrentUser) &&
           CFEqual(hostName, kCFPreferencesAnyHost);
}

// Order matters: setting a key to 1 and then removing it must leave no key, while the reverse
// order would leave 1.
void applyPending(CFMutableDictionaryRef values, const Domain& domain) {
    for (auto& [key, value] : domain.pending) {
        if (value)
            CFDictionarySetValue(values, key, value);
        else
            CFDictionaryRemoveValue(values, key);
    }
}

void clearPending(Domain& domain) {
    for (auto& [key, value] : domain.pending) {
        CFRelease(key);
        if (value)
            CFRelease(value);
    }
    domain.pending.clear();
}

// Reads the domain from disk the first time it is asked for.
Domain* loadedDomain(const std::string& name) {
    Domain& domain = domains()[name];
    if (domain.stored)
        return &domain;
    std::optional<std::string> path = preferencesFilePath(name);
    if (!path)
        return nullptr;
    // The callback changes nothing and returns false, so this is purely a read. If it fails,
    // stored stays null and the next request tries again.
    domain.stored = synchronizePreferencesFile(*path, [](CFMutableDictionaryRef) { return false; });
    return domain.stored ? &domain : nullptr;
}

bool synchronize(const std::string& name) {
    std::optional<std::string> path = preferencesFilePath(name);
    if (!path)
        return false;
    Domain& domain = domains()[name];
    CFMutableDictionaryRef fresh =
        synchronizePreferencesFile(*path, [&](CFMutableDictionaryRef values) {
            applyPending(values, domain);
            return !domain.pending.empty();
        });
    // On failure the old snapshot and the pending changes both stay, so a later call can retry
    // them.
    if (!fresh)
        return false;
    if (domain.stored)
        CFRelease(domain.stored);
    domain.stored = fresh;
    // Dropping the changes relies on fresh already containing them, put there by the callback
    // above.
    clearPending(domain);
    return true;
}

} // namespace
} // namespace CF

CFPropertyListRef CFPreferencesCopyValue(CFStringRef key, CFStringRef applicationID,
                                         CFStringRef userName, CFStringRef hostName) {
    std::optional<std::string> name = CF::domainName(applicationID);
    if (!key || !name || !CF::isSupported(userName, hostName))
        return nullptr;
    std::lock_guard lock(CF::mutex);
    CF::Domain* domain = CF::loadedDomain(*name);
    if (!domain)
        return nullptr;
    // Newest change first, so the latest one decides. After set 1, set 2, remove, the first match
    // has a null value and the result is null even if the stored dictionary has the key.
    for (auto change = domain->pending.rbegin(); change != domain->pending.rend(); ++change)
        if (CFEqual(change->first, key))
            return change->second ? CFRetain(change->second) : nullptr;
    CFTypeRef value = CFDictionaryGetValue(domain->stored, key);
    return value ? CFRetain(value) : nullptr;
}

CFPropertyListRef CFPreferencesCopyAppValue(CFStringRef key, CFStringRef applicationID) {
    return CFPreferencesCopyValue(key, applicationID, kCFPreferencesCurrentUser,
                                  kCFPreferencesAnyHost);
}

void CFPreferencesSetValue(CFStringRef key, CFPropertyListRef value, CFStringRef applicationID,
                           CFStringRef userName, CFStringRef hostName) {
    std::optional<std::string> name = CF::domainName(applicationID);
    if (!key || !name || !CF::isSupported(userName, hostName))
        return;
    // Refuses anything that can't be written as a property list, so one bad value can't make a
    // later write of the whole domain fail.
    if (value && !CFPropertyListIsValid(value, kCFPropertyListXMLFormat_v1_0))
        return;
    std::lock_guard lock(CF::mutex);
    CF::Domain& domain = CF::domains()[*name];
    domain.pending.emplace_back(static_cast<CFStringRef>(CFRetain(key)),
                                value ? CFRetain(value) : nullptr);
}

void CFPreferencesSetAppValue(CFStringRef key, CFPropertyListRef value, CFStringRef applicationID) {
    CFPreferencesSetValue(key, value, applicationID, kCFPreferencesCurrentUser,
                          kCFPreferencesAnyHost);
}

Boolean CFPreferencesSynchronize(CFStringRef applicationID, CFStringRef userName,
                                 CFStringRef hostName) {
    std::optional<std::string> name = CF::domainName(applicationID);
    if (!name || !CF::isSupported(userName, hostName))
        return false;
    std::lock_guard lock(CF::mutex);
    return CF::synchronize(*name);
}

Boolean CFPreferencesAppSynchronize(CFStringRef applicationID) {
    return CFPreferencesSynchronize(applicationID, kCFPreferencesCurrentUser,
                                    kCFPreferencesAnyHost);
}
