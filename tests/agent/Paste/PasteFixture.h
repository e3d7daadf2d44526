// The agent's controller loaded from its main interface file (so its warning panel is real),
// observing no message, with a user, a clipboard and a log of the test's own and the dialogs
// answered through the automation hook.
#pragma once

#include "OtherVolumeFolder.h"
#include "ScratchUser.h"
#include "TondraController.h"

#include "CarbonCore/MacTypes.h"
#include "Cocoa/NSNib.h"

#include <QJsonObject>
#include <QList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A paste message as another process sends it (its object the destination folder), with the
// clipboard command (kTondraCmdCopy or kTondraCmdCut) that fills the clipboard for it.
struct PasteMessage {
    const char* label;
    SInt32 clipboardCommand;
    const NSString* name;
    void (TondraController::*handler)(NSNotification*);
};
// Copy then Paste, Cut then Paste, Cut then Paste Securely, Copy then Paste Alias.
extern const PasteMessage kCopyThenPaste;
extern const PasteMessage kCutThenPaste;
extern const PasteMessage kCutThenPasteSecurely;
extern const PasteMessage kCopyThenPasteAlias;

// The report of what an operation could not paste, as shown: its heading and its lines.
struct ShownReport {
    std::string heading;
    std::string lines;
};

class PasteTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A path among the test's own files, on the root volume.
    std::string path(const std::string& relative) const;
    std::string makeFile(const std::string& relative, const std::string& contents) const;
    std::string makeFolder(const std::string& relative) const;

    // Puts the items on the private clipboard as the plug-in does for Cut (kTondraCmdCut) or
    // Copy (kTondraCmdCopy).
    static void putOnClipboard(const std::vector<std::string>& paths, SInt32 command);
    // Hands the message, naming the folder, to the controller's handler.
    void deliver(const PasteMessage& message, const std::string& folder) const;
    // How many items the clipboard holds now.
    static size_t clipboardItemCount();

    // Adds an answer for the next dialog.
    void answer(const std::string& line) const;
    // Every window shown so far, in order, the progress window aside: it comes whenever a paste
    // outlasts a second, which a busy machine may make any paste do.
    QList<QJsonObject> shown() const;
    // Every description written so far, the progress window's and its updates included.
    QList<QJsonObject> allShown() const;
    // The failure reports among them, in order.
    std::vector<ShownReport> reports() const;
    std::string log() const { return mUser.log(); }

    ScratchUser mUser;
    QTemporaryDir mAutomation;
    std::unique_ptr<NSNib> mNib;
    TondraController* mController = nullptr;
    std::string mDestination;
};

std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);
// The item's comment as the Finder stand-in keeps it; nothing when it has none.
std::optional<std::string> CommentOf(const std::string& path);
bool SetComment(const std::string& path, const std::string& comment);
// Waits (at most five seconds) until the condition holds: the Finder sets comments and
// refreshes folders without being waited for.
bool Eventually(const std::function<bool()>& condition);
// The path the alias file's 'alis' 0 resource resolves to.
std::optional<NSString> AliasFileTarget(const std::string& aliasFile);
// The English texts of the warning panel and the protected-folder alert.
std::string ReplaceQuestion(const std::string& shownName);
std::string ProtectedFolderText(const std::string& name);
// The English line of a failure report for the item, with the reason (the English text).
std::string ReportLine(const std::string& name, const std::string& reason);
// The English heading of the report of a paste into the folder.
std::string ReportHeading(const PasteMessage& message, const std::string& folder);
