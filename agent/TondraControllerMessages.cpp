// The handlers of the operation messages. Each stops the quit timer, runs its operation to the
// end and starts the timer again, so that the agent quits its life span after the last
// operation. The paste messages name their destination folder in their object: it comes from
// another process, so a message whose object is not the absolute path of an existing folder is
// logged and ignored, and neither runs an operation nor postpones the quit.
#include "TondraController.h"

#include "TondraNotifications.h"

#include "Cocoa/NSLog.h"
#include "Cocoa/NSNotification.h"

#include <QDir>

const std::array<TondraAgentMessage, 8> kTondraAgentMessages = {{
    {kTondraConfigureNotification, "tondraConfigure:", &TondraController::tondraConfigure},
    {kTondraCopyFilesNotification, "tondraCopyFiles:", &TondraController::tondraCopyFiles},
    {kTondraCopyToNotification, "tondraCopyTo:", &TondraController::tondraCopyTo},
    {kTondraLogCutNotification, "tondraLogCut:", &TondraController::tondraLogCut},
    {kTondraMakeAliasesNotification, "tondraMakeAliases:", &TondraController::tondraMakeAliases},
    {kTondraMoveFilesNotification, "tondraMoveFiles:", &TondraController::tondraMoveFiles},
    {kTondraMoveSecurelyNotification, "tondraMoveSecurely:", &TondraController::tondraMoveSecurely},
    {kTondraMoveToNotification, "tondraMoveTo:", &TondraController::tondraMoveTo},
}};

std::optional<NSString>
TondraController::destinationFolderOfMessage(const NSNotification& notification) {
    const QVariant& object = notification.object();
    if (object.typeId() != QMetaType::QString) {
        NSLog("Ignored %@: it names no destination folder.", notification.name());
        return std::nullopt;
    }
    NSString folder = object.toString();
    BOOL isFolder = NO;
    if (!QDir::isAbsolutePath(folder) ||
        !NSFileManager::defaultManager().fileExistsAtPath(folder, &isFolder) || !isFolder) {
        NSLog("Ignored %@: its destination \"%@\" is not the absolute path of a folder.",
              notification.name(), folder);
        return std::nullopt;
    }
    return folder;
}

void TondraController::pasteIntoFolderOfMessage(
    const NSNotification& notification,
    void (TondraController::*operation)(const NSString& folder)) {
    std::optional<NSString> folder = destinationFolderOfMessage(notification);
    if (!folder)
        return;
    stopQuitTimer();
    (this->*operation)(*folder);
    startQuitTimer();
}

void TondraController::tondraCopyFiles(NSNotification* notification) {
    pasteIntoFolderOfMessage(*notification, &TondraController::copyPasteboardFilesToDirectory);
}

void TondraController::tondraCopyTo(NSNotification*) {
    stopQuitTimer();
    copyOrMoveFiles(kTondraCopyToNotification);
    startQuitTimer();
}

void TondraController::tondraMakeAliases(NSNotification* notification) {
    pasteIntoFolderOfMessage(*notification, &TondraController::makeAliasesInDirectory);
}

void TondraController::tondraMoveFiles(NSNotification* notification) {
    pasteIntoFolderOfMessage(*notification, &TondraController::movePasteboardFilesToDirectory);
}

void TondraController::tondraMoveSecurely(NSNotification* notification) {
    pasteIntoFolderOfMessage(*notification,
                             &TondraController::movePasteboardFilesSecurelyToDirectory);
}

void TondraController::tondraMoveTo(NSNotification*) {
    stopQuitTimer();
    copyOrMoveFiles(kTondraMoveToNotification);
    startQuitTimer();
}
