#include "ListingPace.h"

#include <algorithm>

std::chrono::milliseconds listingDelay(std::chrono::milliseconds lastListing,
                                       std::chrono::milliseconds sinceLastListing) {
    if (lastListing < kLongListing)
        return std::chrono::milliseconds(0);
    return std::max(std::chrono::milliseconds(0), 4 * lastListing - sinceLastListing);
}
