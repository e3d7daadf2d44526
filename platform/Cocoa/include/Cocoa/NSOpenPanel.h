// The panel in which the user picks files or folders. Run modelessly with beginForDirectory, it
// reports to its delegate when the user is done; meanwhile it keeps itself alive, so the caller
// need not hold it.
#pragma once

#include "Cocoa/NSObject.h"
#include "Cocoa/NSString.h"

#include <QStringList>

#include <memory>

inline constexpr NSInteger NSOKButton = 1;
inline constexpr NSInteger NSCancelButton = 0;

class OpenPanelDialog;

class NSOpenPanel : public NSObject {
  public:
    static std::shared_ptr<NSOpenPanel> openPanel();
    ~NSOpenPanel() override;

    void setAllowsMultipleSelection(BOOL flag) { mAllowsMultipleSelection = flag; }
    BOOL allowsMultipleSelection() const { return mAllowsMultipleSelection; }
    void setCanChooseDirectories(BOOL flag) { mCanChooseDirectories = flag; }
    BOOL canChooseDirectories() const { return mCanChooseDirectories; }
    void setCanChooseFiles(BOOL flag) { mCanChooseFiles = flag; }
    BOOL canChooseFiles() const { return mCanChooseFiles; }
    void setCanCreateDirectories(BOOL flag) { mCanCreateDirectories = flag; }
    BOOL canCreateDirectories() const { return mCanCreateDirectories; }
    // The default button's title.
    void setPrompt(const NSString& prompt) { mPrompt = prompt; }
    const NSString& prompt() const { return mPrompt; }
    void setTitle(const NSString& title) { mTitle = title; }
    const NSString& title() const { return mTitle; }

    // Shows the panel without blocking, in the folder (the home folder when empty), with the
    // file selected when given, letting only files with those extensions be chosen when types
    // is not empty. When the user is done, the panel leaves the screen and the delegate gets
    // didEndSelector with (this panel, NSOKButton or NSCancelButton, contextInfo), from the
    // run loop. Nothing happens while the panel is already on screen.
    void beginForDirectory(const NSString& directory, const NSString& file,
                           const QStringList& types, NSObject* delegate, const SEL& didEndSelector,
                           void* contextInfo);

    // -cancel:, what the panel's Cancel button does: the panel leaves the screen and the
    // delegate gets NSCancelButton. Nothing happens unless the panel is on screen.
    void cancel(NSObject* sender);

    // The chosen paths, absolute; empty unless the user confirmed.
    QStringList filenames() const { return mFilenames; }

  private:
    NSOpenPanel();
    void finish(int dialogResult);

    BOOL mAllowsMultipleSelection = NO;
    BOOL mCanChooseDirectories = NO;
    BOOL mCanChooseFiles = YES;
    BOOL mCanCreateDirectories = NO;
    NSString mPrompt;
    NSString mTitle;

    std::unique_ptr<OpenPanelDialog> mDialog;
    std::shared_ptr<NSObject> mSelfWhileShown;
    NSWeakReference mDelegate;
    SEL mDidEndSelector;
    void* mContextInfo = nullptr;
    QStringList mFilenames;
};
