// How soon a window lists its folder again: at once after a short listing or a pause, four
// times a long listing after it otherwise.
#include "ListingPace.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(ListingPaceTest, ALongListingMakesTheNextWaitFourTimesAsLong) {
    struct Case {
        const char* what;
        std::chrono::milliseconds lastListing;
        std::chrono::milliseconds sinceLastListing;
        std::chrono::milliseconds delay;
    } cases[] = {
        {"a short listing just ended", 10ms, 0ms, 0ms},
        {"a listing just under long", kLongListing - 1ms, 0ms, 0ms},
        {"a long listing just ended", 100ms, 0ms, 400ms},
        {"a long listing ended a while ago", 100ms, 300ms, 100ms},
        {"a long listing ended long ago", 100ms, 1s, 0ms},
        {"a listing exactly long", kLongListing, 0ms, 4 * kLongListing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(listingDelay(c.lastListing, c.sinceLastListing), c.delay);
    }
}

} // namespace
