// The idle timer that ends the agent AgentLifeSpan minutes after its start or after the end of
// its last operation.
#include "TondraController.h"

#include "TondraSettings.h"

#include "Cocoa/NSApplication.h"
#include "Cocoa/NSTimer.h"
#include "Cocoa/NSUserDefaults.h"

namespace {

// AgentLifeSpan in minutes. Integers are the usual form; a real number counts with its
// fraction (0.5 is thirty seconds) rather than being cut to 0, which would mean "never".
double agentLifeSpanMinutes() {
    NSUserDefaults* defaults = NSUserDefaults::standardUserDefaults();
    QVariant value = defaults->objectForKey(kTondraAgentLifeSpanKey);
    if (value.typeId() == QMetaType::Double)
        return value.toDouble();
    return double(defaults->integerForKey(kTondraAgentLifeSpanKey));
}

} // namespace

void TondraController::startQuitTimer() {
    double minutes = agentLifeSpanMinutes();
    if (!(minutes > 0))
        return;
    mQuitTimer =
        NSTimer::scheduledTimerWithTimeInterval(minutes * 60.0, this, "quitTimerFired:", {}, NO);
}

void TondraController::stopQuitTimer() {
    if (!mQuitTimer)
        return;
    mQuitTimer->invalidate();
    mQuitTimer.reset();
}

void TondraController::quitTimerFired(NSTimer*) {
    NSApp->terminate(this);
}
