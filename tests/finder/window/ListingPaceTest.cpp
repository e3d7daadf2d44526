// How soon a window lists its folder again: at once after a short listing of a few items or a
// pause, nine times a long listing, or one of many items, after it otherwise.
#include "ListingPace.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(ListingPaceTest, ALongOrLargeListingMakesTheNextWaitNineTimesAsLong) {
    struct Case {
        const char* what;
        std::chrono::milliseconds lastListing;
        size_t listedItems;
        std::chrono::milliseconds sinceLastListing;
        std::chrono::milliseconds delay;
    } cases[] = {
        {"a short listing of a few items just ended", 10ms, 300, 0ms, 0ms},
        {"a listing just under long", kLongListing - 1ms, kManyItems - 1, 0ms, 0ms},
        {"a long listing just ended", 100ms, 300, 0ms, 900ms},
        {"a long listing ended a while ago", 100ms, 300, 300ms, 600ms},
        {"a long listing ended long ago", 100ms, 300, 2s, 0ms},
        {"a listing exactly long", kLongListing, 1, 0ms, kPauseAfterLongListing * kLongListing},
        {"a short listing of many items just ended", 20ms, kManyItems, 0ms, 180ms},
        {"a short listing of many items ended long ago", 20ms, 20000, 1s, 0ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(listingDelay(c.lastListing, c.listedItems, c.sinceLastListing), c.delay);
    }
}

} // namespace
