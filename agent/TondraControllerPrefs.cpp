// The Configure message: a new preferences window each time, shown in front. The application
// keeps the window's controller while the window is on screen, so none is kept here.
#include "TondraController.h"

#include "TDPrefWindowController.h"

#include "Cocoa/NSApplication.h"

void TondraController::tondraConfigure(NSNotification*) {
    auto preferences = std::make_shared<TDPrefWindowController>(QStringLiteral("Prefs"));
    NSApp->activateIgnoringOtherApps(YES);
    preferences->showWindow(this);
}
