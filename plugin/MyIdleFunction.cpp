/*
 * Sleeps 30 ticks, at about 60 a second; false means keep waiting.
 */
#include "FinderQueries.h"

Boolean MyIdleFunction(EventRecord*, SInt32* sleepTime, RgnHandle* mouseRgn) {
    if (sleepTime)
        *sleepTime = 30;
    if (mouseRgn)
        *mouseRgn = nullptr;
    return false;
}
