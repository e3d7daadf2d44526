/*
 * Reads the setting from the agent's preferences, not the host's, and defaults to a submenu.
 */
#include "MenuConstruction.h"

#include "TondraMessages.h"

#include "CoreFoundation/CFNumber.h"
#include "CoreFoundation/CFPreferences.h"

bool TDMenu_ShowsSubmenu() {
    CFPropertyListRef value =
        CFPreferencesCopyValue(CFSTR("ShowSubmenu"), CFSTR(kTondraAgentBundleIDName),
                               kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
    if (!value)
        return true;
    bool submenu = true;
    // A stored 0 turns the submenu off and 1 keeps it; a value that is no number is ignored.
    if (CFGetTypeID(value) == CFNumberGetTypeID()) {
        int number = 0;
        CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberIntType, &number);
        submenu = number != 0;
    }
    CFRelease(value);
    return submenu;
}
