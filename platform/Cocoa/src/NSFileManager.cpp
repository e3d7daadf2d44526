/*
 * Puts a handler-based interface over the path-based file operations and answers a few questions
 * about paths directly with system calls. Copies, moves and removals encode their paths to file
 * system bytes, wrap the caller's handler in a bridge that lives for that one call, and pass on
 * whatever kept folders the manager currently points to. That pointer is set only while a batch
 * object is alive; otherwise it is null and each operation opens its own folders.
 */
#include "Cocoa/NSFileManager.h"

#include "AbandonedPartials.h"
#include "FileOperations.h"
#include "KeptFolders.h"
#include "PosixPermissionsAttribute.h"
#include "Support/ScopedFd.h"

#include <QFile>

#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

namespace {

QByteArray fileSystemPath(const NSString& path) {
    return QFile::encodeName(path);
}

NSString pathFromFileSystem(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// Turns the engine's reports into the handler's callbacks.
class HandlerBridge final : public FileOperations::Observer {
  public:
    HandlerBridge(NSFileManager& manager, NSFileManagerHandler* handler)
        : mManager(manager), mHandler(handler) {}

    void willProcessPath(const std::string& path) override {
        if (mHandler)
            mHandler->fileManagerWillProcessPath(mManager, pathFromFileSystem(path));
    }

    // Without a handler there is nobody to ask, so the first failure abandons the operation.
    bool shouldProceedAfterError(const FileOperations::Failure& failure) override {
        if (!mHandler)
            return false;
        NSDictionary errorInfo{
            {NSFileManagerErrorPathKey, pathFromFileSystem(failure.path)},
            {NSFileManagerErrorTextKey, QString::fromLocal8Bit(strerror(failure.error))},
        };
        if (!failure.toPath.empty())
            errorInfo.insert(NSFileManagerErrorToPathKey, pathFromFileSystem(failure.toPath));
        return mHandler->fileManagerShouldProceedAfterError(mManager, errorInfo);
    }

    // Unlike a failure, progress without a handler counts as consent, so a copy nobody watches
    // runs to its end.
    bool shouldContinueAfterCopying(uint64_t bytes) override {
        return !mHandler || mHandler->fileManagerShouldContinueAfterCopyingBytes(mManager, bytes);
    }

  private:
    NSFileManager& mManager;
    NSFileManagerHandler* mHandler;
};

} // namespace

NSFileManager& NSFileManager::defaultManager() {
    // Never destroyed, so that no static destructor pulls it from under a late caller.
    static NSFileManager* manager = new NSFileManager;
    return *manager;
}

NSFileManager::Batch::Batch(NSFileManager& manager) : mManager(manager) {
    // A batch begun inside another leaves its own pointer null and shares the outer one's folders;
    // the destructor goes by that null, so the inner batch's end does not take them from the
    // outer.
    if (mManager.mKeptFolders)
        return;
    mKeptFolders = std::make_unique<FileOperations::KeptFolders>();
    mManager.mKeptFolders = mKeptFolders.get();
}

NSFileManager::Batch::~Batch() {
    if (mKeptFolders)
        mManager.mKeptFolders = nullptr;
}

BOOL NSFileManager::copyPath(const NSString& source, const NSString& destination,
                             NSFileManagerHandler* handler) {
    HandlerBridge bridge(*this, handler);
    return FileOperations::CopyItem(bridge, fileSystemPath(source).toStdString(),
                                    fileSystemPath(destination).toStdString(), mKeptFolders);
}

BOOL NSFileManager::movePath(const NSString& source, const NSString& destination,
                             NSFileManagerHandler* handler) {
    HandlerBridge bridge(*this, handler);
    return FileOperations::MoveItem(bridge, fileSystemPath(source).toStdString(),
                                    fileSystemPath(destination).toStdString(), mKeptFolders);
}

BOOL NSFileManager::removeFileAtPath(const NSString& path, NSFileManagerHandler* handler) {
    HandlerBridge bridge(*this, handler);
    return FileOperations::RemoveItem(bridge, fileSystemPath(path).toStdString(), mKeptFolders);
}

NSInteger NSFileManager::removeAbandonedPartialItemsInDirectory(const NSString& path) {
    QByteArray name = fileSystemPath(path);
    ScopedFd folder(name.isEmpty() ? -1
                                   : open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isValid())
        return 0;
    return FileOperations::RemoveAbandonedPartials(folder.get());
}

BOOL NSFileManager::fileExistsAtPath(const NSString& path) {
    return fileExistsAtPath(path, nullptr);
}

BOOL NSFileManager::fileExistsAtPath(const NSString& path, BOOL* isDirectory) {
    QByteArray name = fileSystemPath(path);
    struct stat status;
    // The link itself is looked at, so a link whose target is gone still exists here. On NO,
    // `isDirectory` is left unwritten.
    if (name.isEmpty() || lstat(name.constData(), &status) != 0)
        return NO;
    // A link is followed only for this answer: one to a folder gives YES, one to a file or to
    // nothing gives NO.
    if (isDirectory)
        *isDirectory = S_ISDIR(status.st_mode) ||
                       (S_ISLNK(status.st_mode) && stat(name.constData(), &status) == 0 &&
                        S_ISDIR(status.st_mode));
    return YES;
}

BOOL NSFileManager::createDirectoryAtPath(const NSString& path, const NSDictionary& attributes) {
    QByteArray name = fileSystemPath(path);
    std::optional<mode_t> permissions;
    // Settled before anything is made, so refused attributes leave no folder behind.
    if (!PosixPermissionsAttribute(attributes, permissions))
        return NO;
    if (name.isEmpty() || mkdir(name.constData(), 0777) != 0)
        return NO;
    // The umask trims what mkdir was given: with 022, 0777 becomes 0755. Requested permissions are
    // therefore set separately, and a folder that cannot have them is taken away again.
    if (permissions && chmod(name.constData(), *permissions) != 0) {
        rmdir(name.constData());
        return NO;
    }
    return YES;
}
