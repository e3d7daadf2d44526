// How soon a window lists its folder again when asked to. A paste into the folder asks about
// twenty times a second; a folder whose listing is long would then be listed without pause, and
// take a processor from the paste. So after a listing that took long or listed many items, the
// next waits nine times as long, and the listings of a window take at most a tenth of the time
// while requests keep coming; a short listing of a few items, and the first request after a
// pause, are answered at once.
#pragma once

#include <chrono>
#include <cstddef>

// A listing at least this long, or of at least this many items, makes the next wait.
inline constexpr std::chrono::milliseconds kLongListing{50};
inline constexpr size_t kManyItems = 1000;
// How many times as long as such a listing the next one waits after it.
inline constexpr int kPauseAfterLongListing = 9;

// The time to wait before listing again: lastListing is how long the last listing took and
// listedItems how many items it found, sinceLastListing how long ago it ended.
std::chrono::milliseconds listingDelay(std::chrono::milliseconds lastListing, size_t listedItems,
                                       std::chrono::milliseconds sinceLastListing);
