// The idle function of a waiting comment read: nothing to do but wait.
#include "fssupport/FinderComment.h"

Boolean TrivialIdleFunction(EventRecord*, SInt32* sleepTime, RgnHandle* mouseRgn) {
    *sleepTime = 30;
    *mouseRgn = nullptr;
    return false;
}
