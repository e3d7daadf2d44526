// The progress of one paste operation, and the user's way to stop it. The operation says what
// it works on and what it has done; between pieces of its work it asks proceed(). Once it has
// run for about a second (the setting ProgressWindowDelay, in seconds), a progress window of the
// agent's comes on screen (TDProgressWindowController.h), and each proceed() then lets the window
// live a moment, on the main thread: it repaints, and a click on Stop, or the agent's end, is
// heard. No thread is involved.
#pragma once

#include "TDProgressWindowController.h"

#include "Cocoa/NSString.h"

#include <QElapsedTimer>

#include <cstdint>

class PasteProgress {
  public:
    // operationKey: the string key of the operation's heading ("PROGRESS_COPY", with the
    // destination's name); itemKey: that of the line naming the item worked on. The window is
    // the caller's, kept from one operation to the next so that its interface file is loaded
    // once; the operation only brings it on screen and takes it off again.
    PasteProgress(const char* operationKey, const char* itemKey, const NSString& folder,
                  TDProgressWindowController& window);
    ~PasteProgress();
    PasteProgress(const PasteProgress&) = delete;
    PasteProgress& operator=(const PasteProgress&) = delete;

    // What the whole operation holds: its items, and the bytes of their files.
    void setTotals(qint64 items, uint64_t bytes);
    // The next item of the operation, by its source path, with the bytes of its files.
    void beginItem(const NSString& source, uint64_t bytes);
    // What the copy of the item works on inside it.
    void willProcessPath(const NSString& path);
    void addCopiedBytes(uint64_t bytes);
    // The item's copy is complete; its original is now erased, for a secure move.
    void beginErasing();
    // The item is over, whatever happened to it.
    void endItem();

    // YES while the operation may go on: NO from the moment the user stopped it (or the
    // window's session was ended, the agent ending).
    BOOL proceed();
    BOOL stopped() const { return mStopped; }
    qint64 itemsEnded() const { return mItemsDone; }
    // Takes the window off screen, when it was shown.
    void end();

  private:
    TDProgressWindowController::Texts texts() const;

    const char* mItemKey;
    NSString mOperation;
    // An operation still running this long after its start shows its window
    // (ProgressWindowDelay).
    qint64 mShowAfterMilliseconds;
    QElapsedTimer mClock;
    qint64 mLastTurn = 0;
    qint64 mLastShown = 0;
    qint64 mTotalItems = 0;
    uint64_t mTotalBytes = 0;
    qint64 mItemsDone = 0;
    uint64_t mBytesBeforeItem = 0;
    uint64_t mItemBytes = 0;
    uint64_t mItemCopied = 0;
    NSString mItemName;
    NSString mCurrentPath;
    bool mErasing = false;
    BOOL mStopped = NO;
    TDProgressWindowController& mWindow;
    // The window was asked to come on screen (whether it could or not: it is asked once).
    bool mWindowBegun = false;
};
