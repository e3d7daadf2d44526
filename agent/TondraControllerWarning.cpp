// The checks made before anything is created where an item already exists: a protected folder
// (ProtectedFolders.h) is never replaced (an alert says so); any other item is replaced only
// when the user says so in the warning panel, and is then set aside until the paste is over.
#include "TondraController.h"

#include "LocalizedString.h"
#include "ProtectedFolders.h"

#include "CarbonCore/Folders.h"
#include "CarbonCore/MacErrors.h"
#include "Cocoa/NSAlert.h"
#include "Cocoa/NSApplication.h"
#include "Cocoa/NSButton.h"
#include "Cocoa/NSGraphicsContext.h"
#include "Cocoa/NSImage.h"
#include "Cocoa/NSLog.h"
#include "Cocoa/NSPanel.h"
#include "Cocoa/NSPathUtilities.h"
#include "Cocoa/NSTextField.h"
#include "HIServices/Icons.h"
#include "fssupport/TDUtilities.h"

namespace {

// The warning panel's button that replaces the existing item.
constexpr NSInteger kReplaceButtonTag = 1;
constexpr CGFloat kAlertIconSize = 128;

void showProtectedFolderAlert(const NSString& name) {
    NSAlert alert;
    alert.addButtonWithTitle(QStringLiteral("OK"));
    alert.setInformativeText(stringWithFormat(LocalizedString("PROT_OBJ"), name));
    NSApp->activateIgnoringOtherApps(YES);
    (void)alert.runModal();
}

NSString replaceQuestion(const NSString& name) {
    NSString stem = stringByDeletingPathExtension(name);
    NSString extension = pathExtension(name);
    if (extension.isEmpty())
        return stringWithFormat(LocalizedString("FILE_EXISTS_1"), stem);
    return stringWithFormat(LocalizedString("FILE_EXISTS_2"), stem, extension);
}

} // namespace

BOOL TondraController::okayToCreateFileNamed(const NSString& path,
                                             std::optional<ReplacedItem>& replaced) {
    replaced.reset();
    if (!NSFileManager::defaultManager().fileExistsAtPath(path))
        return YES;
    NSString name = lastPathComponent(path);
    FSRef item{};
    if (TDUtilities::getFSRef(path, &item) &&
        ProtectedFolders_Contain(ProtectedFolders_Find(), item, nullptr)) {
        showProtectedFolderAlert(name);
        return NO;
    }
    if (!userAgreesToReplace(name))
        return NO;
    replaced = ReplacedItem::setAside(path, this);
    if (!replaced)
        mFailures.add(path, PasteFailures::replacedNotSetAside());
    return replaced.has_value();
}

BOOL TondraController::userAgreesToReplace(const NSString& name) {
    // Without its panel the agent cannot ask, and nothing is replaced unasked.
    if (!mWarnPanel || !mMessageField) {
        NSLog("Unable to ask whether to replace \"%@\": the warning panel is missing.", name);
        return NO;
    }
    mMessageField->setStringValue(replaceQuestion(name));
    NSApp->activateIgnoringOtherApps(YES);
    return NSApp->runModalForWindow(mWarnPanel) == kReplaceButtonTag;
}

void TondraController::dismissWarning(NSButton* sender) {
    NSInteger tag = sender ? sender->tag() : 0;
    if (mWarnPanel)
        mWarnPanel->orderOut(this);
    NSApp->stopModalWithCode(tag);
}

std::shared_ptr<NSImage> TondraController::alertIcon() {
    std::shared_ptr<NSImage> image =
        NSImage::initWithSize(NSMakeSize(kAlertIconSize, kAlertIconSize));
    if (!image)
        return nullptr;
    IconRef caution = nullptr;
    if (GetIconRef(kOnSystemDisk, kSystemIconsCreator, kAlertCautionIcon, &caution) != noErr)
        return image;
    image->lockFocus();
    CGContextRef context =
        CGContextCreateWithQPainter(NSGraphicsContext::currentContext()->graphicsPort());
    CGRect bounds = CGRectMake(0, 0, kAlertIconSize, kAlertIconSize);
    (void)PlotIconRefInContext(context, &bounds, kAlignNone, kTransformNone, nullptr,
                               kPlotIconRefNormalFlags, caution);
    CGContextRelease(context);
    image->unlockFocus();
    (void)ReleaseIconRef(caution);
    return image;
}
