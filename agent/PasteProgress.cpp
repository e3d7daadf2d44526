#include "PasteProgress.h"

#include "LocalizedString.h"
#include "TondraSettings.h"

#include "Cocoa/NSPathUtilities.h"
#include "Cocoa/NSUserDefaults.h"

#include <algorithm>
#include <cmath>

namespace {

// How often the window handles its events: Stop is heard within this, plus one piece of work.
constexpr qint64 kTurnMilliseconds = 50;
// How often its texts change: often enough to see progress, seldom enough to read them.
constexpr qint64 kShowTextsMilliseconds = 250;
// The time left is guessed from the rate so far only once there is a rate to speak of.
constexpr qint64 kEstimateAfterMilliseconds = 2000;

NSString byteCount(uint64_t bytes) {
    constexpr double kKilo = 1000;
    if (bytes < kKilo)
        return stringWithFormat(LocalizedString("BYTES"), int(bytes));
    double value = double(bytes) / kKilo;
    for (const char* key : {"KILOBYTES", "MEGABYTES", "GIGABYTES"}) {
        if (value < kKilo || std::string_view(key) == "GIGABYTES")
            return stringWithFormat(LocalizedString(key), value);
        value /= kKilo;
    }
    return {};
}

NSString timeLeftText(double seconds) {
    if (seconds < 60)
        return stringWithFormat(LocalizedString("PROGRESS_SECONDS_LEFT"),
                                std::max(1, int(std::ceil(seconds))));
    return stringWithFormat(LocalizedString("PROGRESS_MINUTES_LEFT"), int(std::ceil(seconds / 60)));
}

} // namespace

PasteProgress::PasteProgress(const char* operationKey, const char* itemKey, const NSString& folder,
                             TDProgressWindowController& window)
    : mItemKey(itemKey),
      mOperation(stringWithFormat(LocalizedString(operationKey), lastPathComponent(folder))),
      mShowAfterMilliseconds(qint64(
          NSUserDefaults::standardUserDefaults()->objectForKey(kTondraProgressDelayKey).toDouble() *
          1000)),
      mWindow(window) {
    mClock.start();
}

PasteProgress::~PasteProgress() {
    end();
}

void PasteProgress::setTotals(qint64 items, uint64_t bytes) {
    mTotalItems = items;
    mTotalBytes = bytes;
}

void PasteProgress::beginItem(const NSString& source, uint64_t bytes) {
    mItemName = lastPathComponent(source);
    mCurrentPath.clear();
    mItemBytes = bytes;
    mItemCopied = 0;
    mErasing = false;
}

void PasteProgress::willProcessPath(const NSString& path) {
    mCurrentPath = path;
}

void PasteProgress::addCopiedBytes(uint64_t bytes) {
    mItemCopied = std::min(mItemBytes, mItemCopied + bytes);
}

void PasteProgress::beginErasing() {
    mItemCopied = mItemBytes;
    mErasing = true;
}

void PasteProgress::endItem() {
    ++mItemsDone;
    mBytesBeforeItem += mItemBytes;
    mItemBytes = mItemCopied = 0;
    mErasing = false;
}

BOOL PasteProgress::proceed() {
    if (mStopped)
        return NO;
    qint64 now = mClock.elapsed();
    if (now - mLastTurn < kTurnMilliseconds)
        return YES;
    mLastTurn = now;
    if (!mWindowBegun) {
        if (now < mShowAfterMilliseconds)
            return YES;
        mWindowBegun = true;
        mLastShown = now;
        // Without its window the operation goes on as it would have.
        if (!mWindow.begin(texts()))
            return YES;
    } else if (now - mLastShown >= kShowTextsMilliseconds) {
        mLastShown = now;
        mWindow.show(texts());
    }
    mStopped = !mWindow.turn();
    return !mStopped;
}

void PasteProgress::end() {
    if (!mWindowBegun)
        return;
    // The last figures, however recent the ones shown: the window never closes on figures
    // older than what was done.
    if (!mStopped)
        mWindow.show(texts());
    mWindow.end();
    mWindowBegun = false;
}

TDProgressWindowController::Texts PasteProgress::texts() const {
    TDProgressWindowController::Texts texts;
    texts.operation = mOperation;
    NSString inside = mCurrentPath.isEmpty() ? mItemName : lastPathComponent(mCurrentPath);
    texts.item = mErasing ? stringWithFormat(LocalizedString("PROGRESS_ERASING"), mItemName)
                          : stringWithFormat(LocalizedString(mItemKey), inside);
    uint64_t done = mBytesBeforeItem + mItemCopied;
    texts.figures = stringWithFormat(LocalizedString("PROGRESS_FIGURES"), int(mItemsDone),
                                     int(mTotalItems), byteCount(done), byteCount(mTotalBytes));
    if (mErasing) {
        // The erasing tool says nothing of its progress.
        texts.fraction = -1;
        return texts;
    }
    texts.fraction = mTotalBytes > 0   ? double(done) / double(mTotalBytes)
                     : mTotalItems > 0 ? double(mItemsDone) / double(mTotalItems)
                                       : 0;
    qint64 elapsed = mClock.elapsed();
    if (elapsed < kEstimateAfterMilliseconds || done == 0 || mTotalBytes == 0)
        texts.timeLeft = LocalizedString("PROGRESS_ESTIMATING");
    else
        texts.timeLeft =
            timeLeftText(double(mTotalBytes - done) * (double(elapsed) / 1000.0) / double(done));
    return texts;
}
