/*
 * Works out the wait from the last listing's cost and age, keeping no state.
 */
#include "ListingPace.h"

#include <algorithm>

std::chrono::milliseconds listingDelay(std::chrono::milliseconds lastListing, size_t listedItems,
                                       std::chrono::milliseconds sinceLastListing) {
    if (lastListing < kLongListing && listedItems < kManyItems)
        return std::chrono::milliseconds(0);
    // 200 ms listed, 500 ms ago: 1800 - 500 = 1300; negative becomes 0.
    return std::max(std::chrono::milliseconds(0),
                    kPauseAfterLongListing * lastListing - sinceLastListing);
}
