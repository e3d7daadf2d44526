/*
 * Collects changed folders without repeats and hands them to the teller in batches, in the order
 * first noted.
 */
#include "ChangedFolders.h"

#include "Cocoa/NSWorkspace.h"

ChangedFolders::ChangedFolders(Teller tell, std::chrono::milliseconds interval)
    : mTell(std::move(tell)), mInterval(interval) {}

void ChangedFolders::note(const NSString& folder) {
    if (!mUntoldSet.contains(folder)) {
        mUntoldSet.insert(folder);
        mUntold.push_back(folder);
    }
    // No timer runs: with the default 50 ms, a folder noted 30 ms after the last telling waits
    // until a later note() or a tellAll().
    if (!mLastTold || Clock::now() - *mLastTold >= mInterval)
        tellAll();
}

void ChangedFolders::tellAll() {
    // Taken first: a teller that notes again (a test's) finds the list already empty.
    std::vector<NSString> untold = std::move(mUntold);
    mUntold.clear();
    mUntoldSet.clear();
    mLastTold = Clock::now();
    for (const NSString& folder : untold)
        mTell(folder);
}

void ChangedFolders::tellFinder(const NSString& folder) {
    if (NSWorkspace* workspace = NSWorkspace::sharedWorkspace())
        workspace->noteFileSystemChanged(folder);
}
