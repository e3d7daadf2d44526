/*
 * Filters one window's events and runs a callback on each Hide, holding the window only weakly.
 */
#include "HideWatcher.h"

#include <QEvent>

HideWatcher::HideWatcher(QWidget* window, std::function<void()> whenHidden)
    : mWindow(window), mWhenHidden(std::move(whenHidden)) {
    if (mWindow)
        mWindow->installEventFilter(this);
}

HideWatcher::~HideWatcher() {
    if (mWindow)
        mWindow->removeEventFilter(this);
}

bool HideWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mWindow && event->type() == QEvent::Hide)
        mWhenHidden();
    // False lets the event go on to the window.
    return false;
}
