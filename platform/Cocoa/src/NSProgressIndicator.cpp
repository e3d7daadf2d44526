/*
 * Drives a QProgressBar from a floating-point value and maximum. The setters keep the value
 * between 0 and the maximum, then call draw, which alone sets the bar's range and position.
 */
#include "Cocoa/NSProgressIndicator.h"

#include "WidgetWrappers.h"

#include <QProgressBar>

#include <algorithm>

namespace {

// The bar's own range; the value is scaled to it.
constexpr int kSteps = 1000;

} // namespace

NSProgressIndicator* NSProgressIndicator::wrap(QObject* object) {
    auto* bar = qobject_cast<QProgressBar*>(object);
    if (!bar)
        return nullptr;
    return WidgetWrappers::wrap<NSProgressIndicator>(bar, [&] {
        auto made = std::unique_ptr<NSProgressIndicator>(new NSProgressIndicator(bar));
        // Brings a newly wrapped bar to the indicator's own state at once.
        made->draw();
        return made;
    });
}

void NSProgressIndicator::setDoubleValue(double value) {
    mValue = std::clamp(value, 0.0, mMaxValue);
    draw();
}

void NSProgressIndicator::setMaxValue(double maxValue) {
    // Never below 0, since std::clamp in setDoubleValue needs its upper bound at or above the
    // lower.
    mMaxValue = std::max(maxValue, 0.0);
    mValue = std::min(mValue, mMaxValue);
    draw();
}

void NSProgressIndicator::setIndeterminate(BOOL indeterminate) {
    mIndeterminate = indeterminate;
    draw();
}

void NSProgressIndicator::draw() {
    auto* bar = qobject_cast<QProgressBar*>(widget());
    if (!bar)
        return;
    // A range of 0 to 0 is Qt's busy bar.
    bar->setRange(0, mIndeterminate ? 0 : kSteps);
    // 30 of 40 becomes 750 steps; a maximum of 0 shows an empty bar instead of dividing by it.
    if (!mIndeterminate)
        bar->setValue(mMaxValue > 0 ? int(mValue / mMaxValue * kSteps) : 0);
}
