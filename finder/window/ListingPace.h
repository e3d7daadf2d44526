// How soon a window lists its folder again when asked to. A paste into the folder asks about
// twenty times a second; a folder whose listing is long would then be listed without pause, and
// take a processor from the paste. So after a listing that took long, the next waits four times
// as long, and the listings of a window take at most a fifth of the time while requests keep
// coming; a short listing, and the first request after a pause, are answered at once.
#pragma once

#include <chrono>

// A listing at least this long makes the next wait.
inline constexpr std::chrono::milliseconds kLongListing{50};

// The time to wait before listing again: lastListing is how long the last listing took,
// sinceLastListing how long ago it ended.
std::chrono::milliseconds listingDelay(std::chrono::milliseconds lastListing,
                                       std::chrono::milliseconds sinceLastListing);
