// The file manager: copies, moves and removals of whole trees that tell a handler about each
// item and each failure, the handler deciding whether a failure skips the item or abandons the
// call; and existence tests and folder creation.
//
// Copies and moves carry each item's AppleDouble sidecar ("._name", its Finder information and
// resource fork) with it, keep symbolic links as links, and never replace an existing item.
// A copy appears at its destination only once complete; a move across volumes removes the
// source only once its copy is complete and on disk. Nothing goes through a shell.
#pragma once

#include "Cocoa/NSObject.h"
#include "Cocoa/NSString.h"

#include <QVariantMap>

#include <memory>

using NSDictionary = QVariantMap;

// Keys of the error information a handler receives: the item being worked on, the text of the
// system's error, and, for copies and moves, where the item was going.
inline const NSString NSFileManagerErrorPathKey = QStringLiteral("Path");
inline const NSString NSFileManagerErrorTextKey = QStringLiteral("Error");
inline const NSString NSFileManagerErrorToPathKey = QStringLiteral("ToPath");

// The attribute createDirectoryAtPath honours: the folder's permission bits, as a number.
inline const NSString NSFilePosixPermissions = QStringLiteral("NSFilePosixPermissions");

class NSFileManager;

namespace FileOperations {
class KeptFolders;
}

// The handler of copyPath, movePath and removeFileAtPath.
class NSFileManagerHandler {
  public:
    virtual ~NSFileManagerHandler() = default;
    // fileManager:shouldProceedAfterError: YES skips the item that failed and goes on; NO
    // abandons the call, which then answers NO.
    virtual BOOL fileManagerShouldProceedAfterError(NSFileManager& manager,
                                                    const NSDictionary& errorInfo) = 0;
    // fileManager:willProcessPath: sent before the file manager works on each item.
    virtual void fileManagerWillProcessPath(NSFileManager& manager, const NSString& path) = 0;
    // Not in Cocoa: sent as a copy (of copyPath, or of movePath across volumes) goes on, after
    // each piece of a file's data, a few megabytes at most (with the bytes it held), and
    // before each item inside a folder (with 0), so that a handler can show the progress and
    // keep its user interface live. NO stops the call at once, which then answers NO: what it
    // made of the item is removed as after an abandoning failure, a move leaves its source, and
    // fileManagerShouldProceedAfterError is not sent for it. By default the call goes on.
    virtual BOOL fileManagerShouldContinueAfterCopyingBytes(NSFileManager& manager,
                                                            unsigned long long bytes) {
        (void)manager;
        (void)bytes;
        return YES;
    }
};

class NSFileManager : public NSObject {
  public:
    // The process's one file manager; it lives as long as the process.
    static NSFileManager& defaultManager();

    // Not in Cocoa: while a batch lives, copyPath, movePath and removeFileAtPath keep the
    // folders they work in open for the next call, as a paste of many items from one folder
    // into another wants; a folder is used again only while its path still leads to it. The
    // kept folders hold their volumes busy until the batch ends. A batch begun inside another
    // adds nothing to it.
    class Batch {
      public:
        explicit Batch(NSFileManager& manager);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        NSFileManager& mManager;
        std::unique_ptr<FileOperations::KeptFolders> mKeptFolders;
    };

    // Each answers YES when the item (with whatever the handler chose to skip inside it) was
    // copied, moved or removed. Without a handler, the first failure abandons the call.
    BOOL copyPath(const NSString& source, const NSString& destination,
                  NSFileManagerHandler* handler);
    BOOL movePath(const NSString& source, const NSString& destination,
                  NSFileManagerHandler* handler);
    // The item, a folder with all its contents, goes directly, not into a trash; a symbolic
    // link goes itself, never what it points to.
    BOOL removeFileAtPath(const NSString& path, NSFileManagerHandler* handler);

    // Not in Cocoa: copies of folders (and of files where the file system makes no files
    // without a name) are built under hidden partial names (".tondra-partial-…") that say
    // which run of which process makes them, and a process killed midway leaves its partial
    // items behind. Removes those in the folder whose maker has ended, on this machine
    // and of this user; one still being made, by this process or another, stays, and nothing
    // else is touched. Answers how many were removed (0 when the folder cannot be read).
    NSInteger removeAbandonedPartialItemsInDirectory(const NSString& path);

    // YES when the path names an item, a symbolic link included even when what it points to
    // is missing: the name is taken. isDirectory follows a link, so a link to a folder counts
    // as a folder.
    BOOL fileExistsAtPath(const NSString& path);
    BOOL fileExistsAtPath(const NSString& path, BOOL* isDirectory);

    // Makes one folder (its parent must exist), with NSFilePosixPermissions when given, else
    // the usual permissions less the process's umask.
    BOOL createDirectoryAtPath(const NSString& path, const NSDictionary& attributes);

  private:
    NSFileManager() = default;

    // The folders of the batch that lives, if any.
    FileOperations::KeptFolders* mKeptFolders = nullptr;
};
