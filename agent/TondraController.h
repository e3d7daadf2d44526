// The agent's one controller: it registers the agent's defaults, observes the agent messages,
// turns each into an operation run to its end on the main thread, owns the warning panel of the
// main interface file, answers the file manager's callbacks, and ends the agent after an idle
// time. The main interface file makes the one instance and makes it the application's delegate.
//
// The class is one concept split over files by group of methods, one file per group:
//   TondraController.cpp          start, end, file manager callbacks
//   TondraControllerMessages.cpp  the operation messages' handlers
//   TondraControllerQuitTimer.cpp the idle timer
//   TondraControllerPaste.cpp     copying, moving and aliasing the clipboard's items
//   TondraControllerWarning.cpp   the name-conflict checks and the warning panel
//   TondraControllerChooser.cpp   the destination chooser of Move To and Copy To
//   TondraControllerCutLog.cpp    the cut log (its message included)
//   TondraControllerPrefs.cpp     the preferences window (its message included)
#pragma once

#include "ChangedFolders.h"
#include "ClipboardItem.h"
#include "PasteFailures.h"
#include "PasteProgress.h"
#include "ReplacedItem.h"

#include "Cocoa/NSData.h"
#include "Cocoa/NSFileManager.h"
#include "Cocoa/NSObject.h"
#include "Cocoa/NSString.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>

class NSButton;
class NSImage;
class NSImageView;
class NSNotification;
class NSOpenPanel;
class NSPanel;
class NSTextField;
class NSTimer;

class TondraController : public NSObject, public NSFileManagerHandler {
  public:
    TondraController();

    // +initialize: registers the defaults AgentLifeSpan (5), ShowSubmenu (1) and
    // ProgressWindowDelay (1 second) in the
    // registration domain of the standard user defaults. Runs once, on the first construction.
    static void initialize();

    // Observes the agent messages, gives the warning panel its icon, sweeps the folders pasted
    // into last of the partial items an interrupted agent left there (PartialLeftovers.h),
    // starts the quit timer, and has the progress window prepared as soon as the run loop turns.
    void awakeFromNib() override;
    // Prepares the progress window off screen (TDProgressWindowController::prepare), so that
    // the first paste that shows it does not wait for its loading and first layout.
    void prepareProgressWindow(NSTimer* timer);
    // The application's delegate method: stops observing every message, and has an operation
    // still running stop at its next safe point (the agent is ending).
    void applicationWillTerminate(NSNotification* notification);

    // The message handlers, one per message, named after it.
    void tondraConfigure(NSNotification* notification);
    void tondraCopyFiles(NSNotification* notification);
    void tondraCopyTo(NSNotification* notification);
    void tondraLogCut(NSNotification* notification);
    void tondraMakeAliases(NSNotification* notification);
    void tondraMoveFiles(NSNotification* notification);
    void tondraMoveSecurely(NSNotification* notification);
    void tondraMoveTo(NSNotification* notification);

    // The idle timer: AgentLifeSpan minutes, none when that is 0 or less.
    void startQuitTimer();
    void stopQuitTimer();
    void quitTimerFired(NSTimer* timer);
    // The pending quit timer; nil when none was started or it was stopped.
    const std::shared_ptr<NSTimer>& quitTimer() const { return mQuitTimer; }

    // The clipboard's items, pasted into an existing folder.
    void copyPasteboardFilesToDirectory(const NSString& folder);
    void movePasteboardFilesToDirectory(const NSString& folder);
    void movePasteboardFilesSecurelyToDirectory(const NSString& folder);
    void makeAliasesInDirectory(const NSString& folder);
    // path:isSameAsPath: YES only when both paths name existing items and those are one object.
    // A symbolic link at the end of a path is the link itself: a link is never the same as what
    // it points to.
    BOOL path(const NSString& path, const NSString& isSameAsPath);

    // YES when an item may be created at the path now: nothing is there, or the user agreed to
    // replace what was there and it was set aside into `replaced`, for the caller to settle
    // once it has pasted (removed on success, put back on failure). NO after the
    // protected-folder alert, when the user keeps the existing item, or when it could not be
    // set aside (a failure the operation reports at its end); `replaced` is then empty.
    BOOL okayToCreateFileNamed(const NSString& path, std::optional<ReplacedItem>& replaced);

    // The warning panel's buttons; the icon it shows.
    void dismissWarning(NSButton* sender);
    std::shared_ptr<NSImage> alertIcon();

    // The destination chooser for the operation a message name stands for
    // (kTondraCopyToNotification or kTondraMoveToNotification), and its completion. A chooser
    // still open for an earlier request is cancelled first.
    void copyOrMoveFiles(const NSString& name);
    void openPanelDidEnd(NSOpenPanel* panel, NSInteger returnCode, void* contextInfo);

    // The cut log (CutLog.h): sorts out and deletes the previous record, NO when it had to stay;
    // the folder that holds the log, ~/Library/Caches/Tondra.
    BOOL forgetCutFiles(NSInteger behavior);
    NSString cutFilesCacheLocation();

    // The file manager's callbacks for every copy, move and removal of the operations. While
    // an operation runs, the copies tell its progress, which may stop them.
    BOOL fileManagerShouldProceedAfterError(NSFileManager& manager,
                                            const NSDictionary& errorInfo) override;
    void fileManagerWillProcessPath(NSFileManager& manager, const NSString& path) override;
    BOOL fileManagerShouldContinueAfterCopyingBytes(NSFileManager& manager,
                                                    unsigned long long bytes) override;

  private:
    // The four ways of pasting the clipboard's items; the report of what failed names it.
    enum class PasteOperation { Copy, Move, MoveSecurely, MakeAliases };

    // One pass over the clipboard's items, cut contents cleared as they are read, after the
    // folder was swept of partial items an interrupted agent left there: each item whose
    // source resolves, is not already in the folder, neither lies inside the existing item it
    // would replace nor holds it, and may be created there is handed to the action with its
    // alias data, source path and destination path. The action answers whether the item now
    // stands at the destination, which settles the item it replaces, if any. What failed for a
    // reason other than the user's answer is reported once the pass is over. An operation still
    // running after about a second shows its progress (PasteProgress.h), and stops between
    // items, or inside one, when the user says so or the agent ends.
    using PasteAction = std::function<BOOL(const NSData& aliasData, const NSString& source,
                                           const NSString& destination)>;
    void pasteEachItem(const NSString& folder, PasteOperation operation, const PasteAction& action);
    // One item of that pass, as it was found when the pass began, with the bytes of its files.
    void pasteItem(const ClipboardItem& item, uint64_t bytes, const NSString& folder,
                   PasteOperation operation, const PasteAction& action);
    // YES once the operation running now is to stop: the user stopped it, or the agent ends.
    BOOL operationStopped() const;
    // The file manager's copy, move or secure copy of the item could not be made: logged as a
    // failure ("Unable to <verb> …"), or as stopped.
    void logNotPasted(const char* verb, const NSString& source, const NSString& destination) const;
    // Why the action could not paste the item: its folder lies in the item, or what the file
    // manager said.
    NSString reasonOfFailedPaste(PasteOperation operation, const NSString& source,
                                 const NSString& folder) const;
    // The report of mFailures, when there is anything in it.
    void reportFailures(PasteOperation operation, const NSString& folder);
    // The warning panel's question for an existing item of that name: YES to replace it.
    BOOL userAgreesToReplace(const NSString& name);

    // The destination folder a paste message names: its object, when that is the absolute path
    // of an existing folder. Otherwise nothing, after logging why the message is ignored.
    static std::optional<NSString> destinationFolderOfMessage(const NSNotification& notification);
    // Runs the paste operation on the folder the message names, with the quit timer stopped
    // meanwhile; a message naming no folder is only logged.
    void pasteIntoFolderOfMessage(const NSNotification& notification,
                                  void (TondraController::*operation)(const NSString& folder));

    NSImageView* mPanelIcon = nullptr;
    NSPanel* mWarnPanel = nullptr;
    NSTextField* mMessageField = nullptr;
    std::shared_ptr<NSTimer> mQuitTimer;
    // What the operation running now could not do, and the first error the file manager
    // reported for the item being pasted.
    PasteFailures mFailures;
    std::optional<NSString> mItemError;
    // The agent is ending: nothing more is pasted, and nothing more is asked.
    BOOL mTerminating = NO;
    // The folders the operation running now changed that the Finder is still to be told of.
    ChangedFolders mChangedFolders;
    // The progress of the operation running now; nil between operations.
    PasteProgress* mProgress = nullptr;
    // The window of that progress, prepared while the new agent is idle, or else loaded the first
    // time an operation shows it, and kept for the next.
    std::shared_ptr<TDProgressWindowController> mProgressWindow =
        std::make_shared<TDProgressWindowController>();
    // The destination chooser on screen, if any; the panel keeps itself alive meanwhile.
    std::weak_ptr<NSOpenPanel> mChooser;
};

// One agent message as the controller observes it: its name (TondraNotifications.h), the
// selector the notification center calls, and the handler behind that selector. Each message
// is written once, in kTondraAgentMessages (TondraControllerMessages.cpp).
struct TondraAgentMessage {
    const NSString& name;
    const char* selector;
    void (TondraController::*handler)(NSNotification* notification);
};

// Every agent message, in the order the controller registers and observes them.
extern const std::array<TondraAgentMessage, 8> kTondraAgentMessages;
