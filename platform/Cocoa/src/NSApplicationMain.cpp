#include "Cocoa/NSApplication.h"

#include "Cocoa/NSNib.h"
#include "MainBundle.h"

#include <QApplication>

int NSApplicationMain(int argc, char** argv) {
    std::unique_ptr<QApplication> qtApplication;
    if (!QCoreApplication::instance())
        qtApplication = std::make_unique<QApplication>(argc, argv);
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
