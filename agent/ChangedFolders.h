// The folders an operation changed, told to the Finder as the operation goes: a window showing
// a folder lists it afresh on each request, so a paste of many items tells each folder once per
// interval however many items arrive in it, and every folder still untold when it ends.
#pragma once

#include "Cocoa/NSString.h"

#include <QSet>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class ChangedFolders {
  public:
    using Teller = std::function<void(const NSString& folder)>;
    using Clock = std::chrono::steady_clock;

    // About the period at which an operation turns the progress window's modal session.
    static constexpr std::chrono::milliseconds kInterval{50};

    // tell: how one folder is told; the Finder through the workspace unless a test says so.
    explicit ChangedFolders(Teller tell = tellFinder,
                            std::chrono::milliseconds interval = kInterval);

    // Tells every untold folder, this one last if it is new, when the interval has passed since
    // the folders were last told (at once for the first); otherwise keeps it for later.
    void note(const NSString& folder);

    // Tells every untold folder now, in the order they were first noted.
    void tellAll();

  private:
    static void tellFinder(const NSString& folder);

    Teller mTell;
    std::chrono::milliseconds mInterval;
    std::vector<NSString> mUntold;
    QSet<NSString> mUntoldSet;
    std::optional<Clock::time_point> mLastTold;
};
