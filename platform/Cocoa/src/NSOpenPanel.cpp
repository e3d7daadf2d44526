/*
 * Shows a file dialog without blocking and reports the outcome to a delegate. beginForDirectory
 * builds a dialog from the panel's settings; its finished signal leads to finish, which stores the
 * paths and calls the selector from a later turn of the event loop. Until then the panel holds a
 * reference to itself, so the caller may drop its own.
 */
#include "Cocoa/NSOpenPanel.h"

#include "Automation.h"
#include "Cocoa/NSPathUtilities.h"
#include "Cocoa/NSWindow.h"
#include "OpenPanelDialog.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QTimer>

NSOpenPanel::NSOpenPanel() = default;
NSOpenPanel::~NSOpenPanel() = default;

std::shared_ptr<NSOpenPanel> NSOpenPanel::openPanel() {
    return std::shared_ptr<NSOpenPanel>(new NSOpenPanel);
}

// A call while the panel is still shown, or its callback still pending, is ignored. An empty
// directory means the home directory.
void NSOpenPanel::beginForDirectory(const NSString& directory, const NSString& file,
                                    const QStringList& types, NSObject* delegate,
                                    const SEL& didEndSelector, void* contextInfo) {
    if (mSelfWhileShown)
        return;
    // Needs a panel owned by a shared_ptr, which openPanel provides.
    mSelfWhileShown = shared_from_this();
    // Held weakly: a delegate destroyed while the dialog is open is simply not called.
    mDelegate = delegate ? delegate->weakReference() : NSWeakReference();
    mDidEndSelector = didEndSelector;
    mContextInfo = contextInfo;
    // Results of an earlier run must not show through while this one is open.
    mFilenames.clear();

    OpenPanelDialog::Rules rules{mAllowsMultipleSelection, mCanChooseDirectories, mCanChooseFiles,
                                 mCanCreateDirectories, types};
    mDialog = std::make_unique<OpenPanelDialog>(rules);
    QString folder = directory.isEmpty() ? NSHomeDirectory() : directory;
    mDialog->setDirectory(folder);
    if (!file.isEmpty())
        mDialog->selectFile(file);
    mDialog->setWindowTitle(mTitle.isEmpty() ? QStringLiteral("Open") : mTitle);
    if (!mPrompt.isEmpty())
        mDialog->setLabelText(QFileDialog::Accept, mPrompt);

    Automation::setDescriptionDetails(mDialog.get(),
                                      {{"kind", "open-panel"},
                                       {"allowsMultipleSelection", bool(mAllowsMultipleSelection)},
                                       {"canChooseDirectories", bool(mCanChooseDirectories)},
                                       {"canChooseFiles", bool(mCanChooseFiles)},
                                       {"canCreateDirectories", bool(mCanCreateDirectories)},
                                       {"prompt", mPrompt},
                                       {"directory", folder},
                                       {"file", file},
                                       {"types", QJsonArray::fromStringList(types)}});
    QObject::connect(mDialog.get(), &QDialog::finished, mDialog.get(),
                     [this](int result) { finish(result); });
    NSWindow::wrap(mDialog.get())->makeKeyAndOrderFront(this);
}

// Rejecting emits finished, so the delegate hears of a cancel by code just as of one by the user.
void NSOpenPanel::cancel(NSObject*) {
    if (mDialog && mDialog->isVisible())
        mDialog->reject();
}

// The dialog is done and off screen. The delegate hears of it from the run loop, outside the
// dialog's own signal, so that releasing the panel there is safe.
void NSOpenPanel::finish(int dialogResult) {
    NSInteger code = dialogResult == QDialog::Accepted ? NSOKButton : NSCancelButton;
    // Read now, while the dialog that knows them exists; a cancelled run leaves the list empty.
    mFilenames = code == NSOKButton ? mDialog->chosenPaths() : QStringList();
    QTimer::singleShot(0, QCoreApplication::instance(), [this, code] {
        // Moving the reference into a local keeps the panel alive through the callback and empties
        // the member, so the delegate can begin the same panel again from there.
        std::shared_ptr<NSObject> keepAlive = std::move(mSelfWhileShown);
        if (NSObject* delegate = mDelegate.get())
            delegate->performSelector(mDidEndSelector, this, code, mContextInfo);
    });
}
