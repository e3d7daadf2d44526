#include "Cocoa/NSApplication.h"

#include "Cocoa/NSLog.h"
#include "Cocoa/NSNib.h"
#include "MainBundle.h"

#include <QApplication>

#include <cstdlib>

namespace {

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// Qt aborts the process when it finds no display to connect to. An application started where
// there is none should end as one started without a window server does: with a line in the
// log that says why, and a failure status.
bool displayIsPresent() {
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM");
}

} // namespace

int NSApplicationMain(int argc, char** argv) {
    std::unique_ptr<QApplication> qtApplication;
    if (!QCoreApplication::instance()) {
        if (!displayIsPresent()) {
            NSLog("No display to show windows on (set DISPLAY, or QT_QPA_PLATFORM=offscreen to "
                  "draw off screen); ending.");
            return 1;
        }
        qtApplication = std::make_unique<QApplication>(argc, argv);
    }
    NSApplication* application = NSApplication::sharedApplication();

    QString nibName = MainBundle::infoString(QStringLiteral("NSMainNibFile"));
    std::unique_ptr<NSNib> mainNib =
        NSNib::loadNibNamed(nibName.isEmpty() ? QStringLiteral("MainMenu") : nibName, application);
    if (!mainNib)
        return 1;

    application->run();

    // Everything made from interface files goes before Qt's application object does.
    application->releaseObjectsKeptOnScreen();
    mainNib.reset();
    return 0;
}
